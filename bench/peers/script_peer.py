# The script benchmark's programs in python3, timed inside the interpreter so that start-up is
# not counted. Prints one line per program: name and the best of five runs' processor seconds.
import time


def field(name):
    return FIELDS[name]


FIELDS = {"PRICE": 12.5, "QTY": 3}
EXPRESSION = "'Total: ' + str(field('PRICE') * field('QTY') + 1)"


def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)


def loop():
    n = 0
    s = ""
    for i in range(1, 1000001):
        t = str(i)
        n = n + len(t) + i % 7
        if i % 1000 == 0:
            s = s + t[0]
    return n, len(s)


def report(values):
    return "Total: " + str(field("PRICE") * field("QTY") + 1)


def strings():
    n = 0
    csv = ""
    for i in range(1, 200001):
        line = "code" + str(i) + ";" + str(i * 7) + ";end"
        p = line.find(";") + 1
        name = line[: p - 1]
        line = line[p:]
        n = n + len(name) + line.find(";") + 1
        csv = csv + name
        csv = csv + ","
    return n + len(csv)


def bubble_sort():
    a = [0] * 2001
    for i in range(1, 2001):
        a[i] = (i * 7919) % 2000
    for i in range(1, 2000):
        for j in range(1, 2001 - i):
            if a[j] > a[j + 1]:
                t = a[j]
                a[j] = a[j + 1]
                a[j + 1] = t
    return a[1]


def sort_list():
    lines = []
    for i in range(1, 100001):
        lines.append("line " + str((i * 7919) % 100000))
    lines.sort()
    return len(lines)


class Host:
    def __init__(self, items):
        self.items = items

    def index_of(self, text):
        return self.items.index(text)

    @property
    def count(self):
        return len(self.items)


HOST = Host(["a", "b", "c", "d"])


def host_calls():
    n = 0
    for _ in range(1, 200001):
        n = n + HOST.index_of("c")
        n = n + HOST.count
    return n


FLAGS = [False] * 2000001


def sieve():
    flags = FLAGS
    for i in range(2, 2000001):
        flags[i] = True
    n = 0
    for i in range(2, 2000001):
        if flags[i]:
            n = n + 1
            if i <= 1414:
                j = i * i
                while j <= 2000000:
                    flags[j] = False
                    j = j + i
    return n


def word_text():
    parts = []
    size = 0
    i = 0
    while size < 1048576:
        i = i + 1
        word = "w" + str(i * 7919 % 997) + " "
        parts.append(word)
        size = size + len(word)
    return "".join(parts)


WORD_TEXT = word_text()


def words():
    text = WORD_TEXT
    counts = {}
    start = 0
    for i in range(len(text)):
        if text[i] == " ":
            word = text[start:i]
            counts[word] = counts.get(word, 0) + 1
            start = i + 1
    return len(counts) * 1000000 + max(counts.values())


def matrix():
    a = [[i + j for j in range(120)] for i in range(120)]
    b = [[i - j for j in range(120)] for i in range(120)]
    c = [[0] * 120 for _ in range(120)]
    for i in range(120):
        for j in range(120):
            s = 0
            for k in range(120):
                s = s + a[i][k] * b[k][j]
            c[i][j] = s
    return c[60][60]


COLUMNS = [False] * 9
RISING = [False] * 17
FALLING = [False] * 17


def place(row):
    if row == 9:
        return 1
    n = 0
    for column in range(9):
        if not COLUMNS[column] and not RISING[row + column] and not FALLING[row - column + 8]:
            COLUMNS[column] = RISING[row + column] = FALLING[row - column + 8] = True
            n = n + place(row + 1)
            COLUMNS[column] = RISING[row + column] = FALLING[row - column + 8] = False
    return n


def csv_lines():
    lines = []
    for i in range(1, 100001):
        lines.append(
            str(i) + ";name" + str(i % 1000) + ";" + str(i % 50) + ";" + str((i % 1000) / 4)
        )
    total = 0.0
    for line in lines:
        p = line.find(";") + 1
        id = int(line[: p - 1])
        line = line[p:]
        p = line.find(";") + 1
        line = line[p:]
        p = line.find(";") + 1
        qty = int(line[: p - 1])
        total = total + id + qty * float(line[p:])
    return total


def adds():
    lines = []
    for _ in range(1, 100001):
        lines.append("code123;4567;price")
    return len(lines)


def timed(name, action):
    best = float("inf")
    for _ in range(5):
        start = time.process_time()
        action()
        best = min(best, time.process_time() - start)
    print(f"{name} {best:.4f}")


timed("fib30", lambda: fib(30))
timed("loop", loop)
timed("evaluate", lambda: [eval(compile(EXPRESSION, "<expr>", "eval")) for _ in range(100000)])
timed("call", lambda: [report(None) for _ in range(100000)])
timed("strings", strings)
timed("bubblesort", bubble_sort)
timed("sortlist", sort_list)
timed("hostcalls", host_calls)
timed("sieve", sieve)
timed("words", words)
timed("matrix", matrix)
timed("fibqueens", lambda: fib(27) + place(0))
timed("csv", csv_lines)
timed("adds", adds)
