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

-- Lua's strings are immutable, so a text grown piece by piece is kept in a table and joined
-- once, as Lua programs do.
local function strings()
  local n, parts = 0, {}
  for i = 1, 200000 do
    local line = "code" .. tostring(i) .. ";" .. tostring(i * 7) .. ";end"
    local p = string.find(line, ";", 1, true)
    local name = string.sub(line, 1, p - 1)
    line = string.sub(line, p + 1)
    n = n + #name + string.find(line, ";", 1, true)
    parts[#parts + 1] = name
    parts[#parts + 1] = ","
  end
  return n + #table.concat(parts)
end

local function bubble_sort()
  local a = {}
  for i = 1, 2000 do a[i] = (i * 7919) % 2000 end
  for i = 1, 1999 do
    for j = 1, 2000 - i do
      if a[j] > a[j + 1] then a[j], a[j + 1] = a[j + 1], a[j] end
    end
  end
  return a[1]
end

local function sort_list()
  local lines = {}
  for i = 1, 100000 do lines[#lines + 1] = "line " .. tostring((i * 7919) % 100000) end
  table.sort(lines)
  return #lines
end

local Host = {}
Host.__index = Host
function Host:index_of(text)
  for i, item in ipairs(self.items) do
    if item == text then return i - 1 end
  end
  return -1
end
function Host:count() return #self.items end
local host = setmetatable({ items = { "a", "b", "c", "d" } }, Host)

local function host_calls()
  local n = 0
  for _ = 1, 200000 do
    n = n + host:index_of("c")
    n = n + host:count()
  end
  return n
end

local flags = {}

local function sieve()
  for i = 2, 2000000 do flags[i] = true end
  local n = 0
  for i = 2, 2000000 do
    if flags[i] then
      n = n + 1
      if i <= 1414 then
        local j = i * i
        while j <= 2000000 do
          flags[j] = false
          j = j + i
        end
      end
    end
  end
  return n
end

local WORD_TEXT = (function()
  local parts, size, i = {}, 0, 0
  while size < 1048576 do
    i = i + 1
    local word = "w" .. tostring(i * 7919 % 997) .. " "
    parts[#parts + 1] = word
    size = size + #word
  end
  return table.concat(parts)
end)()

local function words()
  local text, counts, start = WORD_TEXT, {}, 1
  for i = 1, #text do
    if string.byte(text, i) == 32 then
      local word = string.sub(text, start, i - 1)
      counts[word] = (counts[word] or 0) + 1
      start = i + 1
    end
  end
  local distinct, best = 0, 0
  for _, count in pairs(counts) do
    distinct = distinct + 1
    if count > best then best = count end
  end
  return distinct * 1000000 + best
end

local function matrix()
  local a, b, c = {}, {}, {}
  for i = 0, 119 do
    a[i], b[i], c[i] = {}, {}, {}
    for j = 0, 119 do
      a[i][j] = i + j
      b[i][j] = i - j
    end
  end
  for i = 0, 119 do
    for j = 0, 119 do
      local s = 0
      for k = 0, 119 do s = s + a[i][k] * b[k][j] end
      c[i][j] = s
    end
  end
  return c[60][60]
end

local columns, rising, falling = {}, {}, {}

local function place(row)
  if row == 9 then return 1 end
  local n = 0
  for column = 0, 8 do
    if not columns[column] and not rising[row + column] and not falling[row - column + 8] then
      columns[column], rising[row + column], falling[row - column + 8] = true, true, true
      n = n + place(row + 1)
      columns[column], rising[row + column], falling[row - column + 8] = false, false, false
    end
  end
  return n
end

local function csv_lines()
  local lines = {}
  for i = 1, 100000 do
    lines[#lines + 1] = tostring(i) .. ";name" .. tostring(i % 1000) .. ";" .. tostring(i % 50) ..
      ";" .. tostring((i % 1000) / 4)
  end
  local total = 0.0
  for k = 1, #lines do
    local line = lines[k]
    local p = string.find(line, ";", 1, true)
    local id = tonumber(string.sub(line, 1, p - 1))
    line = string.sub(line, p + 1)
    p = string.find(line, ";", 1, true)
    line = string.sub(line, p + 1)
    p = string.find(line, ";", 1, true)
    local qty = tonumber(string.sub(line, 1, p - 1))
    total = total + id + qty * tonumber(string.sub(line, p + 1))
  end
  return total
end

local function adds()
  local lines = {}
  for _ = 1, 100000 do lines[#lines + 1] = "code123;4567;price" end
  return #lines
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
timed("strings", strings)
timed("bubblesort", bubble_sort)
timed("sortlist", sort_list)
timed("hostcalls", host_calls)
timed("sieve", sieve)
timed("words", words)
timed("matrix", matrix)
timed("fibqueens", function() return fib(27) + place(0) end)
timed("csv", csv_lines)
timed("adds", adds)
