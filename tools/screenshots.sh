#!/usr/bin/env bash
# Screenshots of the live app under a virtual X display, driven as a new
# user would: sign in, the grab list, the section menu, the account and a
# withdrawal with the pay password, a grab and a cancelled task, the order
# centre, the settings, then a relaunch that comes back signed in, a study
# document previewed and zoomed; last the share sheet, an order search without
# a hit, and a list that fails to load while the sandbox is stopped and loads
# again once it is back, then a launch with it stopped (messages, credit,
# personal centre, joining) and the same screens once it is back; then a new
# assessor: registration, a mobile change, the work card, the joining screen,
# the employment data with its region and three work-history entries filled
# in and saved, the exam answered with its result, and the application to
# join.
#
#   tools/screenshots.sh [OUT_DIR]      (default: screenshots/)
#
# Builds nothing: it runs build/tools/sandbox/sandbox, build/assessor and
# build/tools/screengrab/screengrab. Needs Xvfb, xdotool, dbus-run-session and
# gnome-keyring (scripts/install-deps.sh installs them). The app runs with a
# data folder and keyring of its own, thrown away at the end. Pictures are of
# the whole virtual screen, so anything drawn outside the 320 x 568 window
# (at the top left) shows on the black around it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-screenshots}")
mkdir -p "$out"
for program in build/tools/sandbox/sandbox build/assessor build/tools/screengrab/screengrab; do
  [ -x "$program" ] || { echo "screenshots: $program is missing: run scripts/build.sh first" >&2; exit 1; }
done
for tool in Xvfb xdotool dbus-run-session gnome-keyring-daemon; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # What the sandbox was asked and what the app logged, beside the pictures.
  cp "$work/sandbox.log" "$work/sandbox-again.log" "$work/app.log" "$out/" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number and port.
display=${ZT_SCREENSHOT_DISPLAY:-}
if [ -z "$display" ]; then
  for n in $(seq 70 99); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
fi
port=${ZT_SANDBOX_PORT:-$((18100 + RANDOM % 800))}

Xvfb "$display" -screen 0 400x640x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
source scripts/sandbox.sh
# It exports the app's addresses on that port too.
start_sandbox "$port" "$work/sandbox.log" quiet || exit 1
pids+=("$sandbox_pid")
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
export ZT_OUT="$out" ZT_WORK="$work" ZT_ROOT="$root" ZT_PORT="$port" ZT_SANDBOX_PID="$sandbox_pid"

# The steps run inside one session bus with an unlocked keyring, so the
# relaunch finds the remembered user's digest.
dbus-run-session -- bash -euo pipefail -c '
eval "$(printf screenshots | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
cd "$ZT_ROOT"
app=""
launch() {
  build/assessor >>"$ZT_WORK/app.log" 2>&1 &
  app=$!
  timeout 30 xdotool search --sync --onlyvisible --classname assessor >/dev/null \
    || { echo "screenshots: the app window never showed; see app.log" >&2; exit 1; }
  sleep 1.5
}
quit() { kill "$app"; wait "$app" 2>/dev/null || true; }
shot() { build/tools/screengrab/screengrab "$ZT_OUT/$1.png"; echo "  $1.png"; }
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep "${3:-0.6}"; }
# A press held past the long-press time.
hold() { xdotool mousemove --sync "$1" "$2" mousedown 1; sleep 1; xdotool mouseup 1; sleep 0.8; }
type_text() { xdotool type --delay 30 "$1"; }
key() { xdotool key "$1"; sleep "${2:-0.6}"; }
# The section menu: its rows are 50 points apart from 个人中心.
section() { click 300 22; click 250 $((95 + 50 * $1)) 2; }
back() { click 15 22 1.2; }

# --- The share sheet, an order search without a hit, and a load that fails
# while the sandbox is stopped, then recovers once it is back. ---
offline_and_more() {
  click 270 22 0.8                    # the share menu
  click 240 145 1.2                   # 分享: the share sheet, inside the window
  shot 26-share-sheet
  key Escape 0.8
  section 2                           # 我的订单
  click 240 22 1                      # the search icon
  type_text ZZZ999; key Return 2.5    # a keyword no order has
  shot 27-order-search-no-hit
  back
  click 48 22 1.5                     # the logo: home
  kill "$ZT_SANDBOX_PID"; wait "$ZT_SANDBOX_PID" 2>/dev/null || true
  click 160 66 2.5                    # 我的任务 while the sandbox is stopped
  shot 28-offline-tasks
  sleep 2                             # the toast has gone: what stays on the screen
  shot 28b-offline-tasks-after-toast
  source scripts/sandbox.sh
  start_sandbox "$ZT_PORT" "$ZT_WORK/sandbox-again.log" quiet
  trap "kill $sandbox_pid 2>/dev/null || true" EXIT
  click 53 66 1.5                     # 抢单, then 我的任务 again: it reloads
  click 160 66 2.5
  shot 29-tasks-recovered
  # A launch while the sandbox is stopped: the screens whose first read
  # fails claim nothing, and read again once shown again with it back.
  quit
  kill "$sandbox_pid"; wait "$sandbox_pid" 2>/dev/null || true
  launch
  click 265 66 2.5                    # 我的消息
  shot 29a-offline-messages
  section 3                           # 我的信用
  sleep 2
  shot 29b-offline-credit
  section 0                           # 个人中心
  sleep 2
  shot 29c-offline-personal-centre
  section 4                           # 加盟
  sleep 2
  shot 29d-offline-joining
  start_sandbox "$ZT_PORT" "$ZT_WORK/sandbox-third.log" quiet
  trap "kill $sandbox_pid 2>/dev/null || true" EXIT
  section 3
  shot 29e-credit-recovered
  section 0
  shot 29f-personal-centre-recovered
  section 4
  shot 29g-joining-recovered
  click 48 22 1.5                     # the logo: home
  click 160 66 1.5                    # 我的任务, then 我的消息 again: it reloads
  click 265 66 2.5
  shot 29h-messages-recovered
}

launch
shot 01-sign-in
click 187 104; type_text 13800138000
click 187 154; type_text abc123
shot 02-sign-in-filled
# Enter in the password field signs in, as the button would.
key Return 3
shot 03-home-grab-list
click 270 22 0.8                      # the share menu
shot 03b-share-menu
click 160 300 0.6                     # a tap beside the menu closes it
click 265 66 2                        # 我的消息
shot 03c-messages
click 53 66 1.5                       # back to 抢单
click 160 120 1                       # the first offered order: grab it?
shot 04-grab-alert
key Return 2                          # 确定
shot 05-grab-result
key Escape 1                          # no call to the customer
click 160 66 2                        # 我的任务
shot 06-tasks
hold 160 120                          # a long press cancels a task
shot 07-cancel-reason
click 160 200 0.3; type_text "The owner had the car repaired already, no survey needed."
click 220 281 1                       # 确定
shot 08-cancel-confirm
key Return 2
shot 09-cancelled
key Return 1                          # then: call the customer now?
key Escape 1
section 0
shot 10-personal-centre
section 1
shot 11-account
click 280 103 1.5                     # 提现: no card yet, so the card binding first
shot 12-card-binding
click 260 159 1.5                     # 获取验证码 (the sandbox code is 123456)
click 195 210; type_text 123456
click 279 259 1.5                     # 选择: the bank list
shot 13-bank-list
click 160 506 1.2                     # 中国银行
click 195 310; type_text "Xidan"
click 195 360; type_text 6222020200112233445
click 195 410; type_text 6222020200112233445
shot 14-card-filled
key Return 2.5                        # as 确认绑定 would
shot 15-card-bound
click 280 103 1.5                     # 提现
shot 16-withdrawal
click 190 122; type_text 100
click 160 384 1                       # 提现: the pay password
shot 17-pay-password
type_text 654321; key Return 0.8
shot 18-withdrawn
back
click 300 22 0.8
shot 19-section-menu
click 250 195 2                       # 我的订单
shot 20-orders
section 5
shot 21-settings
section 3
shot 21b-credit
section 4
shot 21c-joining
section 6
shot 21d-help
quit
launch
shot 22-relaunched

# Help: a study document downloaded and previewed in the window under the
# bar of the app, then its pages zoomed with Ctrl and the wheel.
section 6
click 120 153 3                       # 机动车辆保险条款解读
shot 23-pdf-preview
xdotool mousemove --sync 160 300 keydown ctrl click 4 click 4 click 4 keyup ctrl; sleep 1
shot 24-pdf-zoomed
click 290 22 1                        # 完成
shot 25-pdf-closed
offline_and_more
quit

# ---- A new assessor: registration, a mobile change, the employment data,
# the exam and the application to join ----
# A data folder of its own, so the app starts without a remembered user.
export XDG_DATA_HOME="$ZT_WORK/data-new"
mkdir -p "$XDG_DATA_HOME"
# A wheel turned by the mouse: up (4) or down (5), n notches.
turn() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click --repeat "$4" --delay 150 "$3"; sleep 0.6; }
marks() { build/tools/screengrab/screengrab --marks "$@" 2>/dev/null; }
# Every exam question answered right, found on the screen: down column 43
# the rim of each radio button (#b2b2b2), down column 49 the dot of a chosen
# one (#9f9f9f). The four buttons of a question lie less than 80 apart; a
# question shown whole and not yet answered is the next one. The answers of
# the sandbox paper run A, D, C, B over and over: question k takes button 3k
# mod 4.
answer_exam() {
  local k=0 pass group dots
  for pass in $(seq 40); do
    dots=$(marks 49 9f9f9f | tr "\n" " ")
    while read -r group; do
      set -- $group
      [ $# = 4 ] || continue
      for dot in $dots; do
        if [ "$dot" -ge $(($1 - 4)) ] && [ "$dot" -le $(($4 + 4)) ]; then continue 2; fi
      done
      shift $(((3 * k) % 4))
      click 60 "$1" 0.15
      k=$((k + 1))
    done < <(marks 43 b2b2b2 | awk '\''$1 > 92 && $1 < 560 {
      if (n && $1 - last >= 80) { print line; line = "" }
      line = line " " $1; last = $1; n++ } END { if (n) print line }'\'')
    if [ "$k" -ge 33 ]; then return; fi
    turn 160 300 5 5
  done
  echo "screenshots: only $k exam questions answered" >&2
}
launch
click 160 302 1.5                     # 注册
click 142 84; type_text 13700137000
click 263 84 1.5                      # 获取验证码
click 187 134; type_text 123456
click 187 184; type_text abc123
click 187 234; type_text abc123
click 25 280 0.4                      # the agreement
shot 30-register
click 160 330 2                       # 注册
key Return 1.5                        # 确定: back to the sign-in screen
click 187 154; type_text abc123
key Return 3                          # a new assessor starts on 个人中心
shot 31-new-personal-centre
click 200 161 1                       # the mobile number: the change
click 250 194 1.2                     # 获取验证码 to the current number
click 165 234; type_text 123456
click 235 294 2                       # 下一步
click 150 191; type_text 13900139000
click 265 194 1.2                     # 获取验证码 to the new number
click 150 229; type_text 123456
shot 32-mobile-new-number
click 235 294 2                       # 确定
shot 33-mobile-changed
click 282 381 1.5                     # 电子工牌
shot 34-work-card
back
section 4
shot 35-joining
click 160 165 2                       # 从业资质
shot 36-employment
click 206 413 2                       # the region: provinces, cities, districts
shot 37-provinces
click 160 66 2
click 160 66 2
shot 38-districts
click 160 66 2
click 250 350 2                       # 从业经历: the work-history editor
for n in 1 2 3; do
  click 240 80; type_text "Company $n"
  click 240 138 1                     # the start date: years back
  turn 60 450 4 $((4 * n + 6))
  click 290 322 1                     # 确定
  click 240 196 1                     # the end date: later than the start
  turn 60 450 5 2
  click 290 322 1
  [ "$n" = 1 ] && shot 39-work-entry
  click 160 274 1                     # 保存并继续添加
done
back
shot 40-employment-three-entries
turn 160 400 5 15                     # down to 提交
shot 41-employment-end
click 160 531 1.5                     # 提交: the first check answers
shot 42-employment-submitted
turn 160 400 4 15                     # back up to the first fields
click 165 132; type_text GZ2026001    # 资格证号
click 217 219 1                       # 学历: the education wheel
turn 160 500 5 5
shot 43-education-picker
click 282 331 1                       # 确定
click 217 264; type_text "Tongji University"
click 217 308; type_text "Vehicle Engineering"
turn 160 400 5 15
click 217 362; type_text "Wang Li"    # the referee
click 217 412; type_text 13800138000
click 160 531 1.5                     # 提交
shot 44-employment-saved
sleep 2
click 80 67 2                         # 考试
shot 45-exam
answer_exam
shot 46-exam-answered
turn 160 300 5 10                     # down to 提交
click 160 538 2
shot 47-exam-result
click 160 500 1                       # the dimmed part closes the result
back
shot 48-joining-ready
click 30 255 0.5                      # the agreement
click 160 300 1.5                     # 申请加盟
shot 49-application-sent
quit
'
echo "screenshots in $out"
