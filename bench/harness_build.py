"""Building the C++ harness of a decoder bench: the libraries in Release
mode into a build tree of its own, then the harness compiled against them."""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def build_harness(build_dir, jobs, libraries, source):
    """Builds the skrivel_<name> libraries of libraries into build_dir and
    compiles bench/<source> against them; the path of the program, named
    after the source without its extension."""
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs)] +
                   sum((["--target", "skrivel_" + lib] for lib in libraries), []),
                   check=True, stdout=subprocess.DEVNULL)
    harness = os.path.join(build_dir, os.path.splitext(source)[0])
    archives = [os.path.join(build_dir, lib, "libskrivel_%s.a" % lib) for lib in libraries]
    subprocess.run([os.environ.get("CXX", "c++"), "-std=c++17", "-O2", "-I", ROOT,
                    os.path.join(HERE, source), "-o", harness,
                    "-Wl,--start-group"] + archives + ["-Wl,--end-group"], check=True)
    return harness
