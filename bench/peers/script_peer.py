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
