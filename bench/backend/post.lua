-- POSTs the body file named by BENCH_BODY with the content type given by BENCH_TYPE. With
-- BENCH_TOKEN it sends that bearer token. With BENCH_TOKENS (a file of "name token" lines and
-- BENCH_THREADS threads) every thread sends as its own share of those players, each with its own
-- name in the body, so that no two threads ever write the same player at once.
-- BENCH_DELAY_MS paces each connection (see pace.lua).
dofile(os.getenv("BENCH_DIR") .. "/pace.lua")
local file = assert(io.open(os.getenv("BENCH_BODY"), "r"))
local body = file:read("*a")
file:close()
local content_type = os.getenv("BENCH_TYPE") or "application/json"
wrk.method = "POST"
wrk.body = body
wrk.headers["Content-Type"] = content_type
local token = os.getenv("BENCH_TOKEN")
if token and token ~= "" then wrk.headers["Authorization"] = "Bearer " .. token end

local players = {}
local tokens_file = os.getenv("BENCH_TOKENS")
if tokens_file then
  for line in io.lines(tokens_file) do
    local name, player_token = string.match(line, "^(%S+) (%x+)$")
    if name then players[#players + 1] = { name = name, token = player_token } end
  end
end

local next_id = 0
function setup(thread)
  next_id = next_id + 1
  thread:set("id", next_id)
end

function init(args)
  requests = {}
  if #players == 0 then return end
  local threads = tonumber(os.getenv("BENCH_THREADS"))
  for k, player in ipairs(players) do
    if (k - 1) % threads == id - 1 then
      local own = string.gsub(body, '"username":"[^"]*"', '"username":"' .. player.name .. '"', 1)
      requests[#requests + 1] = wrk.format("POST", nil, { ["Content-Type"] = content_type,
        ["Authorization"] = "Bearer " .. player.token }, own)
    end
  end
  turn = 0
end

if tokens_file then
  function request()
    turn = turn % #requests + 1
    return requests[turn]
  end
end
