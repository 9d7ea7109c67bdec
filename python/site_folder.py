"""Prints the folder, relative to the prefix given, where this interpreter
looks for packages installed under that prefix (the install step of
python/CMakeLists.txt runs it with the interpreter the module is built for).

Its own site folders (a venv's, Debian's /usr/local/.../dist-packages) or
the user's site-packages (for ~/.local), the nearest to the prefix, else the standard layout
lib/python3.X/site-packages for a prefix the interpreter does not search."""
import os
import site
import sys
import sysconfig


def site_folder(prefix):
    prefix = os.path.realpath(prefix)
    candidates = list(site.getsitepackages()) if hasattr(site, "getsitepackages") else []
    candidates += [sysconfig.get_path("platlib"), site.getusersitepackages()]
    candidates += [p for p in sys.path if p.endswith(("site-packages", "dist-packages"))]
    inside = [os.path.relpath(os.path.realpath(f), prefix) for f in candidates
              if os.path.realpath(f).startswith(prefix + os.sep)]
    if inside:  # the nearest: /usr/lib/python3/dist-packages for /usr, not /usr/local/...
        return min(inside, key=lambda f: len(f.split(os.sep)))
    return os.path.relpath(sysconfig.get_path("platlib", "posix_prefix", vars={"base": prefix, "platbase": prefix}),
                           prefix)


if __name__ == "__main__":
    print(site_folder(sys.argv[1]))
