# What the corevia-remind tests share, sourced after ../session.sh.
#
#   reminders_begin PROGRAM  $remind: a copy of PROGRAM in $work/bin beside a
#                            stand-in Corevia that touches $work/opened;
#                            $book, $entry: its reminders and autostart entry
#   write_book [FILE]        the book (default $book) from stdin lines
#                            "SECONDS_FROM_NOW MESSAGE"
#   mark; since              notifications received since the mark
#   click_opens              clicks the first notification on show until
#                            Corevia opens

reminders_begin() {
  mkdir -p "$work/bin" "$work/data/corevia" "$work/config" "$work/run" "$work/home" "$work/state"
  chmod 700 "$work/run"
  cp "$1" "$work/bin/corevia-remind"
  printf '#!/bin/sh\ntouch "%s/opened"\n' "$work" > "$work/bin/corevia"
  chmod +x "$work/bin/corevia"
  remind="$work/bin/corevia-remind"
  book="$work/data/corevia/reminders.txt"
  entry="$work/config/autostart/corevia-remind.desktop"
}

# Fire times in local days.
write_book() {
  local zone epoch
  zone="$(date +%z)"
  epoch="$(date +%s)"
  awk -v epoch="$epoch" -v zone="$zone" '
    BEGIN {
      sign = substr(zone, 1, 1) == "-" ? -1 : 1
      local = epoch + sign * (substr(zone, 2, 2) * 3600 + substr(zone, 4, 2) * 60)
      print "corevia-reminders 1"
    }
    {
      offset = $1
      sub(/^[^ ]+ /, "")
      printf "%.17g\tTime to Workout!\t%s\tdaily_reward\n", (local + offset) / 86400 + 25569, $0
    }' > "${1:-$book}"
}

received() { grep -c "^	summary: " "$work/dunst.log" 2>/dev/null || true; }
mark() { base="$(received)"; }
since() { echo $(( $(received) - base )); }

click_opens() {
  for _ in $(seq 40); do
    dunstctl action 0 2>/dev/null || true
    for _ in $(seq 5); do [ -f "$work/opened" ] && return 0; sleep 0.05; done
  done
  return 1
}
