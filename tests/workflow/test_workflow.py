"""The workflow on six structures, one of them broken: locally, and through a
one-node Slurm cluster that the test starts and stops itself.

Run by CTest: test_workflow.py SOURCE_DIR MORTAVEL [local|slurm]. Exits 77
(skipped) when Snakemake, or for the Slurm route slurmctld, is missing.
"""
import csv
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, MORTAVEL, ROUTE = sys.argv[1], sys.argv[2], sys.argv[3]
ATOMS = os.path.join(SOURCE, "tests", "data", "atoms")
# Three shells of 3 to 5 angstrom: each case under two seconds.
SETTINGS = ["sigma=3:5:3", "temperature=25C"]


def snakemake_command(work, extra, settings):
    # One --config: a second one would replace the first.
    cmd = ["snakemake", "-s", os.path.join(SOURCE, "workflow", "Snakefile"), "--directory", work,
           "--config", f"structures={work}/pdbs", f"mortavel={MORTAVEL}", "out=results",
           *SETTINGS, *settings]
    if ROUTE == "slurm":
        # Two cases to a job: the broken one shares its job with a good one.
        cmd += ["chunk=2", "--profile", os.path.join(SOURCE, "workflow", "profiles", "slurm"),
                "--latency-wait", "5"]
    elif ROUTE == "slurm-steps":
        cmd += ["--profile", os.path.join(SOURCE, "workflow", "profiles", "slurm-steps")]
    else:
        cmd += ["--profile", os.path.join(SOURCE, "workflow", "profiles", "local")]
    return cmd + list(extra)


def run(work, *extra, settings=()):
    env = dict(os.environ, USER=os.environ.get("USER") or "root")
    done = subprocess.run(snakemake_command(work, extra, settings), capture_output=True, text=True,
                          env=env)
    return done.returncode, done.stdout + done.stderr


def job_counts(log):
    """Snakemake's 'Job stats' table: rule name -> jobs run."""
    counts = {}
    lines = log.splitlines()
    if "Job stats:" not in lines:
        return counts
    for line in lines[lines.index("Job stats:") + 3:]:
        fields = line.split()
        if len(fields) < 2 or fields[0] == "total" or not fields[1].isdigit():
            break
        counts[fields[0]] = int(fields[1])
    return counts


class Workflow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="mortavel-workflow-")
        pdbs = os.path.join(cls.work, "pdbs")
        os.makedirs(pdbs)
        for f in ("1ubq.pdb", "1ejg.pdb", "2k39_truncated.pdb", "3hsy_chain_a.pdb"):
            shutil.copy(os.path.join(ATOMS, f), pdbs)
        # mmCIF, gzipped, and a name with a space: quoted through the shell.
        with open(os.path.join(ATOMS, "1ubq.cif"), "rb") as src, \
                gzip.open(os.path.join(pdbs, "ubiquitin cif.cif.gz"), "wb") as dst:
            dst.write(src.read())
        with open(os.path.join(pdbs, "broken.pdb"), "w") as f:
            f.write("HEADER    NOT A STRUCTURE\nEND\n")
        with open(os.path.join(pdbs, "notes.txt"), "w") as f:
            f.write("not a structure: left out by its name\n")
        cls.status, cls.log = run(cls.work)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def rows(self, name, delimiter):
        with open(os.path.join(self.work, "results", name), newline="") as f:
            return list(csv.DictReader(f, delimiter=delimiter))

    def test_1_five_rows_and_one_failure(self):
        self.assertEqual(self.status, 0, self.log)
        rows = self.rows("results.csv", ",")
        self.assertEqual(sorted(r["name"] for r in rows),
                         ["1ejg", "1ubq", "2k39_truncated", "3hsy_chain_a", "ubiquitin_cif"])
        for r in rows:
            with self.subTest(case=r["name"]):
                # The folder is named after the file; the program's names
                # have no spaces.
                folder = r["name"].replace("_cif", " cif")
                self.assertEqual(r["file"], f"{folder}/{r['name']}.json")
                self.assertAlmostEqual(float(r["temperature_k"]), 298.15, places=3)
                for column in ("molecular_weight_da", "vbar_cm3_g", "density_g_cm3", "dt_cm2_s"):
                    self.assertGreater(float(r[column]), 0, column)
        failed = self.rows("failed.tsv", "\t")
        self.assertEqual(len(failed), 1, failed)
        self.assertEqual(os.path.basename(failed[0]["structure"]), "broken.pdb")
        self.assertEqual(failed[0]["status"], "1")
        self.assertIn("broken.pdb", failed[0]["message"])

    def test_2_changed_structure_runs_again_alone(self):
        if ROUTE != "local":
            self.skipTest("the rerun is the workflow's own bookkeeping, tested on the local route")
        self.assertEqual(self.status, 0, self.log)
        status, log = run(self.work)
        self.assertEqual(status, 0, log)
        self.assertNotIn("case", job_counts(log), log)  # nothing changed: nothing runs
        with open(os.path.join(self.work, "pdbs", "1ejg.pdb"), "a") as f:
            f.write("REMARK 999 touched\n")
        status, log = run(self.work)
        self.assertEqual(status, 0, log)
        self.assertEqual(job_counts(log).get("case"), 1, log)
        self.assertEqual(job_counts(log).get("gather"), 1, log)
        # A changed setting is a changed case: all six run again (dry run).
        status, log = run(self.work, "--dry-run", settings=["sigma=3:5:4"])
        self.assertEqual(status, 0, log)
        self.assertEqual(job_counts(log).get("case"), 6, log)

    def test_3_misspelt_setting_stops_before_any_job(self):
        if ROUTE != "local":
            self.skipTest("checked when the workflow is read, the same on every route")
        status, log = run(self.work, "--dry-run", settings=["temprature=25C"])
        self.assertNotEqual(status, 0)
        self.assertIn("has no option --temprature", log)

    def test_4_each_case_a_slurm_job(self):
        if ROUTE != "slurm-steps":
            self.skipTest("the route that starts each case with srun")
        self.assertEqual(self.status, 0, self.log)
        # Finished jobs stay listed for a while (MinJobAge): one per case,
        # named after its folder.
        jobs = subprocess.run(["scontrol", "show", "job", "-o"], capture_output=True, text=True,
                              check=True).stdout
        names = sorted(re.search(r"JobName=(.*?) UserId=", line).group(1)
                       for line in jobs.splitlines() if f"WorkDir={self.work} " in line)
        self.assertEqual(names, ["mortavel-1ejg", "mortavel-1ubq", "mortavel-2k39_truncated",
                                 "mortavel-3hsy_chain_a", "mortavel-broken",
                                 "mortavel-ubiquitin cif"], jobs)


class SlurmRefuses(unittest.TestCase):
    """A case that Slurm will not start is a failed case, with srun's reason
    as its message, and the workflow still ends with its tables."""

    def test_more_memory_than_the_node_has(self):
        if ROUTE != "slurm-steps":
            self.skipTest("the route that starts each case with srun")
        work = tempfile.mkdtemp(prefix="mortavel-refused-")
        self.addCleanup(shutil.rmtree, work, True)
        os.makedirs(os.path.join(work, "pdbs"))
        shutil.copy(os.path.join(ATOMS, "1ejg.pdb"), os.path.join(work, "pdbs"))
        status, log = run(work, "--set-resources", "case:mem_mb=100000000")
        self.assertEqual(status, 0, log)
        with open(os.path.join(work, "results", "failed.tsv"), newline="") as f:
            failed = list(csv.DictReader(f, delimiter="\t"))
        self.assertEqual([r["name"] for r in failed], ["1ejg"], failed)
        self.assertTrue(failed[0]["message"].startswith("srun: error:"), failed)


class EachModel(unittest.TestCase):
    """--each-model through the workflow: a row per model in results.csv and
    a row per ensemble, with the mean over its models, in ensembles.csv."""

    def test_models_and_their_ensemble(self):
        if ROUTE != "local":
            self.skipTest("the same jobs as without --each-model on this route")
        help_text = subprocess.run([MORTAVEL, "--help"], capture_output=True, text=True).stdout
        if "--each-model" not in help_text:
            self.skipTest("this mortavel has no --each-model")
        work = tempfile.mkdtemp(prefix="mortavel-models-")
        self.addCleanup(shutil.rmtree, work, True)
        os.makedirs(os.path.join(work, "pdbs"))
        shutil.copy(os.path.join(ATOMS, "2k39_truncated.pdb"), os.path.join(work, "pdbs"))
        shutil.copy(os.path.join(ATOMS, "1ejg.pdb"), os.path.join(work, "pdbs"))
        status, log = run(work, settings=["each_model=true"])
        self.assertEqual(status, 0, log)
        with open(os.path.join(work, "results", "results.csv"), newline="") as f:
            rows = {r["name"]: r for r in csv.DictReader(f)}
        self.assertEqual(sorted(rows), ["1ejg", "2k39_truncated-m01", "2k39_truncated-m02",
                                        "2k39_truncated-m03"])
        with open(os.path.join(work, "results", "ensembles.csv"), newline="") as f:
            ensembles = list(csv.DictReader(f))
        self.assertEqual([e["ensemble"] for e in ensembles], ["2k39_truncated"])
        self.assertEqual(ensembles[0]["models"], "3")
        # The ensemble's mean Dt is the mean of its models' rows.
        dt = [float(rows[f"2k39_truncated-m0{k}"]["dt_cm2_s"]) for k in (1, 2, 3)]
        mean_columns = [c for c in ensembles[0] if c.startswith("Dt mean")]
        self.assertEqual(len(mean_columns), 1, list(ensembles[0]))
        # The summary's unit may carry a scale: "1e-7 cm2/s".
        unit = mean_columns[0][mean_columns[0].index("(") + 1 : -1].split()
        scale = float(unit[0]) if len(unit) == 2 else 1.0
        self.assertEqual(unit[-1], "cm2/s")
        mean = float(ensembles[0][mean_columns[0]]) * scale
        self.assertAlmostEqual(mean / (sum(dt) / 3), 1, places=5)


def main():
    if shutil.which("snakemake") is None:
        print("skipped: snakemake is not installed (scripts/install-deps.sh --tests installs it)")
        return 77
    stop = None
    if ROUTE.startswith("slurm"):
        if shutil.which("slurmctld") is None and not os.access("/usr/sbin/slurmctld", os.X_OK):
            print("skipped: slurmctld is not installed (scripts/install-deps.sh --tests installs it)")
            return 77
        script = os.path.join(SOURCE, "scripts", "slurm-local.sh")
        # A folder given by the caller, who may stop the cluster itself if
        # this test is killed (.ci/run does).
        scratch = os.environ.get("SLURM_LOCAL_DIR") or tempfile.mkdtemp(prefix="mortavel-slurm-")
        env = dict(os.environ, SLURM_LOCAL_DIR=scratch)
        subprocess.run([script, "start"], check=True, env=env)
        os.environ["SLURM_CONF"] = os.path.join(scratch, "slurm.conf")
        stop = lambda: subprocess.run([script, "stop"], env=env)
    passed = False
    try:
        passed = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result.wasSuccessful()
    finally:
        if stop:
            stop()
            if passed and "SLURM_LOCAL_DIR" not in os.environ:
                shutil.rmtree(scratch, ignore_errors=True)
            else:
                print(f"the cluster's logs are in {scratch}")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
