-- One connection per thread walks join -> wait -> cancel; each thread queues in its own league
-- under its own name, so no two bench tickets can ever be paired (no match server is started).
dofile(os.getenv("BENCH_DIR") .. "/pace.lua")
local next_id = 0

function setup(thread)
  next_id = next_id + 1
  thread:set("id", next_id)
end

function init(args)
  step = "join"
  cycle = 0
  ticket = ""
  league = ((id - 1) % 4) + 1
  player = "bench" .. id
end

local function form(fields)
  return table.concat(fields, "&")
end

function request()
  local headers = { ["Content-Type"] = "application/x-www-form-urlencoded" }
  if step == "join" then
    cycle = cycle + 1
    return wrk.format("POST", "/mm/join", headers, form({ "player_id=" .. player,
      "idempotency_key=k" .. id .. "x" .. cycle, "league=" .. league }))
  end
  local path = step == "wait" and "/mm/wait" or "/mm/cancel"
  return wrk.format("POST", path, headers, form({ "player_id=" .. player, "ticket=" .. ticket,
    "league=" .. league }))
end

function response(status, headers, body)
  if step == "join" then
    ticket = string.match(body, '"ticket":"(%x+)"') or ""
    step = "wait"
  elseif step == "wait" then
    step = "cancel"
  else
    step = "join"
  end
end
