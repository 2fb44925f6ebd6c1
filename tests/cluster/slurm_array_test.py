#!/usr/bin/env python3
"""A 4-task Slurm job array over 16 drawings, on a single-node Slurm of its own.

The array's copies must be those of one run with -j 4 (byte for byte, apart from the random /ID)
with the same verdicts; a task killed with SIGKILL and the array run again redoes only what that
task had not finished; and the tasks' JSON lines merge into the report of the whole batch.

usage: slurm_array_test.py REDACT_PDF FAULTY_WORKER CORPUS SCRIPTS
Exits 77 (skipped) where Slurm cannot run here: not root, or slurm-wlm and munge missing.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TASKS = 4
DRAWINGS = 16
TERMS = "drawing;scale;sheet;date"
# The trailer's /ID: two strings, each hexadecimal or literal (with its escapes).
ID_STRING = rb"(?:<[0-9A-Fa-f\s]*>|\((?:\\.|[^\\)])*\))"
ID = re.compile(rb"/ID\s*\[\s*" + ID_STRING + rb"\s*" + ID_STRING + rb"\s*\]", re.DOTALL)


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def wait_for(what, test, seconds):
    """Polls for an event the run itself brings about; the limit only ends a run gone wrong."""
    deadline = time.monotonic() + seconds
    while not test():
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what} after {seconds} s")
        time.sleep(0.2)


def shard_of(path, count):
    """The engine's rule for the share a path belongs to (FNV-1a of its bytes)."""
    value = 14695981039346656037
    for byte in path.encode():
        value = ((value ^ byte) * 1099511628211) % 2**64
    return value % count + 1


def lines_of(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def without_id(path):
    with open(path, "rb") as f:
        return ID.sub(b"/ID[]", f.read())


class Cluster:
    def __init__(self, scripts, folder):
        self.script = os.path.join(scripts, "local-slurm.sh")
        self.folder = folder
        self.env = dict(os.environ, SLURM_CONF=os.path.join(folder, "slurm.conf"))

    def __enter__(self):
        started = subprocess.run(["bash", self.script, "start", self.folder, str(TASKS)],
                                 capture_output=True, text=True)
        if started.returncode != 0:
            self.__exit__()
            raise AssertionError("the test's Slurm did not start:\n" + started.stderr)
        return self

    def __exit__(self, *_):
        subprocess.run(["bash", self.script, "stop", self.folder])

    def run(self, *args, **kwargs):
        return subprocess.run(list(args), env=kwargs.pop("env", self.env), check=True,
                              capture_output=True, text=True, **kwargs).stdout

    def submit(self, job_script, args, env, logs):
        job = self.run("sbatch", "--parsable", f"--array=1-{TASKS}", f"--output={logs}/task-%a.out",
                       job_script, *args, env=env).strip().split(";")[0]
        return job

    def wait(self, job):
        wait_for(f"job {job} to end",
                 lambda: self.run("squeue", "-h", "-j", job).strip() == "", 600)


def main():
    redact_pdf, faulty_worker, corpus, scripts = sys.argv[1:5]
    drawings = os.path.join(corpus, "drawings")
    if not os.path.isdir(drawings):
        skip(f"no corpus at {corpus}")
    if os.geteuid() != 0:
        skip("a private Slurm needs root (its daemons run as root and munge)")
    missing = [p for p in ("slurmctld", "slurmd", "sbatch", "munged") if not shutil.which(p)]
    if missing:
        skip(f"Slurm cannot run here: {', '.join(missing)} missing "
             "(Debian's slurm-wlm and munge, installed by scripts/install-deps.sh)")

    work = tempfile.mkdtemp(prefix="inkveil-slurm-")
    os.chmod(work, 0o755)  # munged runs as munge and keeps its socket below
    try:
        run_test(redact_pdf, faulty_worker, drawings, scripts, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASSED")


def run_test(redact_pdf, faulty_worker, drawings, scripts, work):
    os.chdir(work)
    # The smallest drawings keep the test short; which ones does not matter.
    names = [n for n in os.listdir(drawings) if n.endswith(".pdf")]
    names.sort(key=lambda n: (os.path.getsize(os.path.join(drawings, n)), n))
    names = sorted(names[:DRAWINGS])
    check(len(names) == DRAWINGS, f"the corpus has fewer than {DRAWINGS} drawings")
    os.mkdir("src")
    for name in names:
        shutil.copyfile(os.path.join(drawings, name), os.path.join("src", name))
    sources = [f"src/{name}" for name in names]
    with open("list.txt", "w") as f:
        f.write("".join(s + "\n" for s in sources))
    options = ["--terms", TERMS, "--ocr", "off"]

    # One run of the whole batch, for comparison.
    subprocess.run([redact_pdf, "-j", "4", "--no-user-files", "--files-from", "list.txt",
                    "--output-dir", "whole", "--report", "whole.json", "--jsonl", "whole.jsonl",
                    *options], capture_output=True, check=False)
    whole = json.load(open("whole.json"))["files"]
    check(len(whole) == DRAWINGS, "the whole run reported every drawing")

    # The killed task: its second file hangs, so it has finished exactly one when it is killed.
    shares = {i: [s for s in sources if shard_of(s, TASKS) == i] for i in range(1, TASKS + 1)}
    victim = next((i for i, share in shares.items() if len(share) >= 2), None)
    check(victim is not None, "some share holds two drawings")
    hang_on = os.path.basename(shares[victim][1])
    job_script = os.path.join(scripts, "redact-array.sbatch")
    args = ["list.txt", "out", "results", *options]
    os.mkdir("logs1")
    os.mkdir("logs2")

    with Cluster(scripts, os.path.join(work, "slurm")) as cluster:
        pid_file = os.path.join(work, "hang.pid")
        env = dict(cluster.env, INKVEIL_REDACT_PDF=redact_pdf, INKVEIL_WORKER=faulty_worker,
                   INKVEIL_FAULTY_WORKER_HANG_ON=hang_on, INKVEIL_FAULTY_WORKER_PID_FILE=pid_file)
        job = cluster.submit(job_script, args, env, os.path.join(work, "logs1"))
        wait_for("the hanging file", lambda: os.path.exists(pid_file), 300)
        cluster.run("scancel", "--full", "--signal=KILL", f"{job}_{victim}")
        cluster.wait(job)

        jsonl = {i: f"results/shard-{i}-of-{TASKS}.jsonl" for i in shares}
        first = {i: lines_of(jsonl[i]) for i in shares}
        check(len(first[victim]) == 1,
              f"the killed task recorded its one finished file, not {len(first[victim])}")
        for i in shares:
            if i != victim:
                check(len(first[i]) == len(shares[i]), f"task {i} recorded each of its files")
        finished = {line["copy"]["path"] for i in shares for line in first[i]}
        before = {p: os.stat(p).st_ino for p in finished}

        env = dict(cluster.env, INKVEIL_REDACT_PDF=redact_pdf)
        cluster.wait(cluster.submit(job_script, args, env, os.path.join(work, "logs2")))

    for i in shares:
        log = open(f"logs2/task-{i}.out").read()
        skipped = log.count("SKIP (done): ")
        redone = log.count("VERIFY ")
        check(skipped == len(first[i]), f"task {i} skipped its {len(first[i])} done file(s): {log}")
        check(redone == len(shares[i]) - len(first[i]), f"task {i} redid only the rest: {log}")
    for path, inode in before.items():
        check(os.stat(path).st_ino == inode, f"{path}, finished before the kill, was not written again")

    # The copies of the array are those of the whole run.
    for record in whole:
        copy = record["copy"]["path"]
        alone, in_array = without_id(copy), without_id("out" + copy[len("whole"):])
        at = next((i for i, (a, b) in enumerate(zip(alone, in_array)) if a != b), None)
        check(alone == in_array,
              f"{copy} is the same, apart from /ID, when written by the array: {len(alone)} and "
              f"{len(in_array)} bytes, first differing at {at}: "
              f"{alone[at - 40:at + 40] if at else ''} / {in_array[at - 40:at + 40] if at else ''}")

    results = [f"results/shard-{i}-of-{TASKS}.jsonl" for i in shares]
    subprocess.run([redact_pdf, "--merge-reports", "--report", "merged.json", *results],
                   check=True, capture_output=True)
    merged = json.load(open("merged.json"))["files"]
    # The same report, but for the copies' folder and the digests their own /ID gives them.
    for record in merged + whole:
        record["copy"]["path"] = record["copy"]["path"].split("/", 1)[1]
        del record["copy"]["sha256"]
    check(merged == whole, "the merged report is the report of the whole batch")
    check([r["verdict"] for r in merged] == [r["verdict"] for r in whole], "the same verdicts")

    # And the lines of one run merge into exactly its own report.
    subprocess.run([redact_pdf, "--merge-reports", "--report", "again.json", "whole.jsonl"],
                   check=True, capture_output=True)
    again, report = json.load(open("again.json")), json.load(open("whole.json"))
    del again["written"], report["written"]
    check(again == report, "the lines of a run merge into its report")


if __name__ == "__main__":
    main()
