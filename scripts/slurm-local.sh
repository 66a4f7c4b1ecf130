#!/usr/bin/env bash
# A one-node Slurm cluster on this machine, for testing the workflow's Slurm
# route: munge and Slurm from Debian's packages, their configuration, keys,
# sockets, spool and logs in one scratch folder, the daemons started by hand
# (no init system needed) and stopped by their pids.
#
#   scripts/slurm-local.sh start    prints the line to use it: export SLURM_CONF=...
#   scripts/slurm-local.sh stop     stops the daemons; the folder and its logs stay
#
# The folder is $SLURM_LOCAL_DIR (default /tmp/mortavel-slurm); slurmctld
# listens on $SLURM_LOCAL_PORT (default 6917, beside Slurm's own 6817) and
# slurmd on the next port: a second cluster at once needs other ports. The
# one partition is "main", as in workflow/profiles/slurm. Runs as root.
set -euo pipefail

dir=${SLURM_LOCAL_DIR:-/tmp/mortavel-slurm}
port=${SLURM_LOCAL_PORT:-6917}
conf=$dir/slurm.conf

daemon_pids() {
  local f
  for f in "$dir"/slurmd.pid "$dir"/slurmctld.pid "$dir"/munge/munged.pid; do
    [[ -s $f ]] && echo "$(cat "$f") $f"
  done
  return 0
}

stop() {
  local pid file n jobs
  # Jobs first: a job step outlives a slurmd stopped under it.
  if [[ -s $dir/slurmctld.pid && -f $conf ]]; then
    jobs=$(SLURM_CONF=$conf squeue -h -o %i 2>/dev/null || true)
    if [[ -n $jobs ]]; then
      # shellcheck disable=SC2086
      SLURM_CONF=$conf scancel $jobs 2>/dev/null || true
      for ((n = 0; n < 50; n++)); do
        [[ -z $(SLURM_CONF=$conf squeue -h -o %i -t RUNNING,COMPLETING 2>/dev/null) ]] && break
        sleep 0.1
      done
    fi
  fi
  while read -r pid file; do
    # Only a daemon of ours: the pid file may outlive its process.
    if kill -0 "$pid" 2>/dev/null && grep -q "$dir" "/proc/$pid/cmdline" 2>/dev/null; then
      kill "$pid"
      for ((n = 0; n < 100; n++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    fi
    rm -f "$file"
  done < <(daemon_pids)
}

fail() {
  echo "slurm-local: $1; the logs:" >&2
  tail -n 20 "$dir"/*.log "$dir"/munge/munged.log 2>/dev/null >&2 || true
  stop
  exit 1
}

start() {
  for program in munged mungekey slurmctld slurmd sinfo; do
    command -v "$program" >/dev/null || [[ -x /usr/sbin/$program ]] ||
      { echo "slurm-local: $program is not installed (apt-get install munge slurm-wlm)" >&2; exit 1; }
  done
  export PATH=$PATH:/usr/sbin
  stop  # a cluster left from an earlier run
  mkdir -p "$dir/munge" "$dir/spool/ctld" "$dir/spool/d"
  chmod 0755 "$dir"  # munged, as user munge, must reach its folder
  chmod 0711 "$dir/munge"
  chown munge: "$dir/munge" 2>/dev/null || true
  [[ -s $dir/munge/munge.key ]] || mungekey -c -k "$dir/munge/munge.key"
  chown munge: "$dir/munge/munge.key" 2>/dev/null || true
  chmod 0400 "$dir/munge/munge.key"
  local as_munge=()
  id munge >/dev/null 2>&1 && as_munge=(runuser -u munge --)
  "${as_munge[@]}" munged --socket="$dir/munge/munge.socket" --key-file="$dir/munge/munge.key" \
    --pid-file="$dir/munge/munged.pid" --log-file="$dir/munge/munged.log" \
    --seed-file="$dir/munge/munged.seed" ||
    fail "munged did not start (user munge must be able to reach $dir)"

  local host cpus memory
  host=$(hostname -s)
  cpus=$(nproc)
  memory=$(($(awk '/^MemTotal:/ {print $2}' /proc/meminfo) / 1024 - 1024))
  cat >"$conf" <<CONF
ClusterName=mortavel-local
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
SlurmctldPort=$port
SlurmdPort=$((port + 1))
StateSaveLocation=$dir/spool/ctld
SlurmdSpoolDir=$dir/spool/d
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
SchedulerType=sched/backfill
SchedulerParameters=sched_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
MinJobAge=300
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$conf
  slurmctld -f "$conf" || fail "slurmctld did not start"
  slurmd -f "$conf" || fail "slurmd did not start"
  local n
  for ((n = 0; n < 300; n++)); do
    if [[ $(sinfo -h -o %t 2>/dev/null) == idle ]]; then
      echo "export SLURM_CONF=$conf"
      return 0
    fi
    sleep 0.1
  done
  fail "the node did not become idle in 30 s"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
