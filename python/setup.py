"""Builds `import moskelt` for pip: the compiled module comes from the repository's CMake build, since it is made
of the sources of engine/, analysis/, tables/, api/ and bindings/ beside this folder."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent.parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DMOSKELT_BUILD_WINDOWS=OFF", "-DMOSKELT_BUILD_TESTS=OFF",
                        "-DPython3_EXECUTABLE=" + sys.executable], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "moskelt_python_native", "-j",
                        str(os.cpu_count() or 1)], check=True)
        built = next((build / "python" / "moskelt").glob("_native*"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)


setup(ext_modules=[Extension("moskelt._native", sources=[])], cmdclass={"build_ext": CMakeBuild})
