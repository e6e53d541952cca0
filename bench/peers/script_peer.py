# The script benchmark's programs in python3, timed inside the interpreter so that start-up is
# not counted. Prints one line per program: name and the best of five runs' seconds.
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


def timed(name, action):
    best = float("inf")
    for _ in range(5):
        start = time.perf_counter()
        action()
        best = min(best, time.perf_counter() - start)
    print(f"{name} {best:.4f}")


timed("fib30", lambda: fib(30))
timed("loop", loop)
timed("evaluate", lambda: [eval(compile(EXPRESSION, "<expr>", "eval")) for _ in range(100000)])
timed("call", lambda: [report(None) for _ in range(100000)])
timed("strings", strings)
timed("bubblesort", bubble_sort)
timed("sortlist", sort_list)
timed("hostcalls", host_calls)
