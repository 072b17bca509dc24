-- With BENCH_DELAY_MS set, each connection waits that long after every answer before it sends
-- its next request, so that c connections offer about c * 1000 / delay requests per second.
local pace = tonumber(os.getenv("BENCH_DELAY_MS") or "")
if pace then
  function delay()
    return pace
  end
end
