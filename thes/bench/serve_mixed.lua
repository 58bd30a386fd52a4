-- wrk's script for the load test of thes --serve (serve_load.sh): each
-- connection asks in turn for a word's page, a head's page, a miss, the
-- search box's list and a word's JSON. Words, heads and prefixes come
-- from fixed lists, so after a first round they are answered from the
-- server's cache; with NEW_MISSES set (wrk ... -- new), every miss is a
-- word never asked before, which no cache holds.
local words = {"light", "love", "house", "good", "run", "went", "speak", "car", "time", "water",
               "fire", "cold", "money", "war", "peace", "friend", "word", "death", "life", "truth"}
local misses = {"lght", "qwertyuiop", "houze", "speek", "lovve", "trth", "firre", "watr"}
local prefixes = {"li", "lig", "ligh", "hou", "hous", "spe", "lov", "tru"}
local new_misses = false
local n = 0
local letters = "abcdefghijklmnopqrstuvwxyz"
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  new_misses = args[1] == "new"
  unexpected = 0
  math.randomseed(os.time() + (tonumber(tostring({}):match("0x(%x+)"), 16) or 0) % 100000)
end

local function random_word()
  local t = {}
  for i = 1, 7 do
    local k = math.random(1, #letters)
    t[i] = letters:sub(k, k)
  end
  return table.concat(t)
end

request = function()
  n = n + 1
  local kind = n % 5
  local i = math.floor(n / 5)
  local path
  if kind == 0 then
    path = "/word/" .. words[i % #words + 1]
  elseif kind == 1 then
    path = "/head/" .. (i * 37 % 1000 + 1)
  elseif kind == 2 then
    path = "/word/" .. (new_misses and random_word() or misses[i % #misses + 1])
  elseif kind == 3 then
    path = "/api/suggest?q=" .. prefixes[i % #prefixes + 1]
  else
    path = "/api/word/" .. words[(i + 7) % #words + 1]
  end
  return wrk.format("GET", path)
end

-- A miss is 404 and a word 200; anything else is an error of the test.
response = function(status, headers, body)
  if status ~= 200 and status ~= 404 then
    unexpected = unexpected + 1
  end
end

done = function(summary, latency, requests)
  local bad = 0
  for _, t in ipairs(threads) do
    bad = bad + t:get("unexpected")
  end
  io.write(string.format("requests %d, socket errors %d, unexpected statuses %d, timeouts %d\n",
    summary.requests, summary.errors.connect + summary.errors.read + summary.errors.write,
    bad, summary.errors.timeout))
  io.write(string.format("requests/s %.0f, p50 %.2f ms, p99 %.2f ms\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(99) / 1000))
end
