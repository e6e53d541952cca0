# The dBase benchmark's peers: python3-dbf and python3-dbfread doing the work bench_dbase
# measures, on the same files, each timing itself. Usage: dbase_peer.py MODE FILE [COUNT];
# prints "MODE records seconds". COUNT caps the records read (the pure-Python readers would
# take minutes over a million) or gives the number of appends. dbf-index times create_index on
# CODIGO over the whole table; dbf-search builds that index untimed and times COUNT searches of
# random codes (seeded, as the C++ side draws them).
import sys
import time

mode, name = sys.argv[1], sys.argv[2]
count = int(sys.argv[3]) if len(sys.argv) > 3 else 0
start = time.perf_counter()
done = 0
if mode == 'dbf-read' or mode == 'dbf-memo':
    import dbf
    table = dbf.Table(name, codepage='cp850')
    table.open(dbf.READ_ONLY)
    for record in table:
        if mode == 'dbf-memo':
            len(record.obs or "")
        else:
            (record.codigo, record.nome, record.valor, record.data, record.ativo)
        done += 1
        if done == count:
            break
    table.close()
elif mode == 'dbfread-read' or mode == 'dbfread-memo':
    import dbfread
    for record in dbfread.DBF(name, encoding='cp850'):
        done += 1
        if done == count:
            break
elif mode == 'dbf-append':
    import datetime
    import dbf
    table = dbf.Table(name, codepage='cp850')
    table.open(dbf.READ_WRITE)
    with table:
        for i in range(count):
            table.append((i, 'Conceição da Silva', i * 1.5, datetime.date(2024, 2, 29), True))
            done += 1
    table.close()
elif mode == 'dbf-index' or mode == 'dbf-search':
    import random
    import dbf
    table = dbf.Table(name, codepage='cp850')
    table.open(dbf.READ_ONLY)
    index = table.create_index(lambda record: record.codigo)
    done = len(index)
    if mode == 'dbf-search':
        total = len(table)
        draw = random.Random(4134)
        codes = [draw.randint(1, total) for _ in range(count)]
        start = time.perf_counter()
        found = 0
        for code in codes:
            found += len(index.search(match=(code,)))
        done = count if found == count else -found
    table.close()
else:
    sys.exit('unknown mode ' + mode)
print(mode, done, time.perf_counter() - start)
