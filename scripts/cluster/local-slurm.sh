#!/usr/bin/env bash
# A private single-node Slurm (and its own munge) in one folder, for trying the job script and
# for the tests: its own configuration (SLURM_CONF), ports, socket, spool and logs, so it never
# meets a Slurm or munge the machine already runs. Needs root, slurm-wlm and munge.
#
#   local-slurm.sh start DIR [CPUS]   starts it; prints the line to source: export SLURM_CONF=...
#   local-slurm.sh stop DIR           stops what start started, by the process ids it recorded
set -euo pipefail

usage() { echo "usage: $0 start DIR [CPUS] | stop DIR" >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1
dir=$(realpath -m "$2")
cpus=${3:-4}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local i
  for ((i = 0; i < seconds * 5; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  return 1
}

start() {
  for program in munged slurmctld slurmd sbatch; do
    command -v "$program" >/dev/null || { echo "$program is missing (slurm-wlm, munge)" >&2; exit 3; }
  done
  mkdir -p "$dir"/{munge,state,spool,log}
  chown munge:munge "$dir/munge"
  chmod 0755 "$dir/munge"
  # munged refuses a key that others may read, and a socket folder that others cannot enter.
  head -c 1024 /dev/urandom >"$dir/munge/munge.key"
  chown munge:munge "$dir/munge/munge.key"
  chmod 0400 "$dir/munge/munge.key"
  local socket="$dir/munge/munge.socket"
  su -s /bin/sh munge -c "/usr/sbin/munged --socket='$socket' --key-file='$dir/munge/munge.key' \
    --pid-file='$dir/munge/munged.pid' --log-file='$dir/munge/munged.log' \
    --seed-file='$dir/munge/munged.seed'"
  wait_for 20 sh -c "munge -S '$socket' -n | unmunge -S '$socket'" ||
    { echo "munged did not start: $(cat "$dir/munge/munged.log" 2>/dev/null)" >&2; exit 1; }

  local host
  host=$(hostname -s)
  cat >"$dir/slurm.conf" <<CONF
ClusterName=inkveil-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
# The node counts as what this file says, also on a machine with fewer cores.
SlurmdParameters=config_overrides
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=1000 State=UNKNOWN
PartitionName=local Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF="$dir/slurm.conf"
  /usr/sbin/slurmctld -i
  wait_for 30 scontrol ping ||
    { echo "slurmctld did not start: $(tail -5 "$dir/log/slurmctld.log" 2>/dev/null)" >&2; exit 1; }
  /usr/sbin/slurmd
  wait_for 60 sh -c "sinfo -h -o %t | grep -qx idle" ||
    { echo "the node did not come up: $(tail -5 "$dir/log/slurmd.log" 2>/dev/null)" >&2; exit 1; }
  echo "export SLURM_CONF=$dir/slurm.conf"
}

# Ends the process whose id the file holds, and waits for it to be gone.
end_recorded() {
  local pid_file=$1 pid
  [ -s "$pid_file" ] || return 0
  pid=$(cat "$pid_file")
  kill "$pid" 2>/dev/null || return 0
  wait_for 20 sh -c "! kill -0 $pid" || kill -9 "$pid" 2>/dev/null || true
}

stop() {
  end_recorded "$dir/slurmd.pid"
  end_recorded "$dir/slurmctld.pid"
  end_recorded "$dir/munge/munged.pid"
}

case $action in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
