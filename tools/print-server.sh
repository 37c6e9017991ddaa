# A private print server for a run, as the tests start one (source this file):
#   print_server_available            the scheduler and the PDF printer driver are installed
#   print_server_start FOLDER QUEUE   starts it under FOLDER with one queue; exports CUPS_SERVER
#   print_server_wait_idle SECONDS    waits until every job is printed
#   print_server_stop                 ends the scheduler and the job drain by their pids
# The scheduler runs in the foreground with its own configuration, spool, logs
# and output under FOLDER, on a free 127.0.0.1 port; the queue's device is a
# named pipe drained into FOLDER/out/card-1.ps, card-2.ps... one file per job.
# The driver's PostScript is made by the poppler renderer, which keeps the
# text of the cards as text (the other renderer turns it into outlines).
# The machine's own print setup is never read or touched.

print_server_pid=""
print_server_drain_pid=""
print_server_folder=""
print_server_queue=""

print_server_available() {
  [ -x /usr/sbin/cupsd ] && [ -r /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd ] &&
    command -v lpadmin > /dev/null && command -v lpstat > /dev/null
}

# A port of 127.0.0.1 that nothing listens on.
print_server_free_port() {
  local port tries
  for tries in $(seq 1 50); do
    port=$(( 20000 + RANDOM % 40000 ))
    if ! (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

print_server_start() {
  local folder="$1" queue="$2" port i
  print_server_folder="$folder"
  print_server_queue="$queue"
  mkdir -p "$folder"/{spool/tmp,cache,state,log,out,ppd}
  # The scheduler's filters run as lp.
  chmod 755 "$folder"
  chmod 777 "$folder/out"
  port="$(print_server_free_port)" || return 1
  cat > "$folder/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
DefaultAuthType None
LogLevel warn
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
  cat > "$folder/cups-files.conf" <<CONF
ServerRoot $folder
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
User lp
FileDevice Yes
CONF
  /usr/sbin/cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" > "$folder/log/cupsd.out" 2>&1 &
  print_server_pid=$!
  for i in $(seq 1 100); do
    (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null && break
    kill -0 "$print_server_pid" 2> /dev/null || { print_server_pid=""; return 1; }
    sleep 0.1
  done
  export CUPS_SERVER="127.0.0.1:$port"
  rm -f "$folder/out/jobs.pipe"
  mkfifo -m 666 "$folder/out/jobs.pipe" || { print_server_stop; return 1; }
  (
    n=0
    while [ -p "$folder/out/jobs.pipe" ]; do
      cat "$folder/out/jobs.pipe" > "$folder/out/next.part" || break
      if [ -s "$folder/out/next.part" ]; then
        n=$((n + 1))
        mv "$folder/out/next.part" "$folder/out/card-$n.ps"
      fi
    done
  ) &
  print_server_drain_pid=$!
  lpadmin -p "$queue" -E -v "file://$folder/out/jobs.pipe" -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd \
    -o pdftops-renderer-default=pdftops > "$folder/log/lpadmin.out" 2>&1 || { print_server_stop; return 1; }
}

print_server_wait_idle() {
  local i
  for i in $(seq 1 $(( ${1:-30} * 10 ))); do
    [ -z "$(lpstat -o "$print_server_queue" 2> /dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

print_server_stop() {
  local i
  if [ -n "$print_server_pid" ]; then
    kill -TERM "$print_server_pid" 2> /dev/null
    for i in $(seq 1 50); do kill -0 "$print_server_pid" 2> /dev/null || break; sleep 0.1; done
    kill -KILL "$print_server_pid" 2> /dev/null || true
    wait "$print_server_pid" 2> /dev/null || true
    print_server_pid=""
  fi
  if [ -n "$print_server_drain_pid" ]; then
    kill -TERM "$print_server_drain_pid" 2> /dev/null || true
    wait "$print_server_drain_pid" 2> /dev/null || true
    print_server_drain_pid=""
    # Its reader may still wait for a job: a writer that opens and closes the pipe ends it.
    timeout 2 bash -c 'exec 3> "$1"' _ "$print_server_folder/out/jobs.pipe" 2> /dev/null || true
  fi
  rm -f "$print_server_folder/out/jobs.pipe" "$print_server_folder/out/next.part"
  unset CUPS_SERVER
}
