# Sourced by the back-end benches: sign_up PORT NAME answers the session token of a new player
# NAME (password "bench-password"); sign_up_players PORT COUNT FILE writes "benchN TOKEN" lines
# for bench1..benchCOUNT.

sign_up() {
  local answer
  answer=$(curl -s -X POST -H 'Content-Type: application/json' \
    -d "{\"username\":\"$2\",\"phone\":\"0\",\"password\":\"bench-password\"}" \
    "http://127.0.0.1:$1/tavrin/zelvaro/account/user_auth.php?set_auth")
  sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p' <<<"$answer"
}

sign_up_players() {
  : >"$3"
  for i in $(seq "$2"); do echo "bench$i $(sign_up "$1" "bench$i")" >>"$3"; done
}
