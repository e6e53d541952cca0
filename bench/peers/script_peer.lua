-- The script benchmark's programs in lua5.4, timed inside the interpreter so that start-up is
-- not counted. Prints one line per program: name and the best of five runs' seconds.
local FIELDS = { PRICE = 12.5, QTY = 3 }
function field(name) return FIELDS[name] end

local EXPRESSION = "return 'Total: ' .. tostring(field('PRICE') * field('QTY') + 1)"

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local function loop()
  local n, s = 0, ""
  for i = 1, 1000000 do
    local t = tostring(i)
    n = n + #t + i % 7
    if i % 1000 == 0 then s = s .. t:sub(1, 1) end
  end
  return n, #s
end

local function report()
  return "Total: " .. tostring(field("PRICE") * field("QTY") + 1)
end

local function timed(name, action)
  local best = math.huge
  for _ = 1, 5 do
    local start = os.clock()
    action()
    best = math.min(best, os.clock() - start)
  end
  print(string.format("%s %.4f", name, best))
end

timed("fib30", function() fib(30) end)
timed("loop", loop)
timed("evaluate", function() for _ = 1, 100000 do load(EXPRESSION)() end end)
timed("call", function() for _ = 1, 100000 do report() end end)
