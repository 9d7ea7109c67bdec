"""The package as an editor and help() see it: the stub names what the
module has, every public function, class, property and method is
documented, and the results' reprs say what they hold."""
import ast
import inspect
import pathlib

import pytest

import lumbo
import lumbo.plot

STUB = pathlib.Path(lumbo.__file__).with_name("__init__.pyi")


def public_classes():
    return [getattr(lumbo, n) for n in lumbo.__all__ if inspect.isclass(getattr(lumbo, n))
            and not issubclass(getattr(lumbo, n), BaseException)]


def stub_tree():
    return ast.parse(STUB.read_text())


def test_the_stub_names_every_public_name_and_every_attribute():
    tree = stub_tree()
    top = set()
    members = {}
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            top.add(node.name)
        elif isinstance(node, ast.ImportFrom):
            top.update(a.asname or a.name for a in node.names)
        elif isinstance(node, (ast.Assign, ast.AnnAssign)):
            targets = node.targets if isinstance(node, ast.Assign) else [node.target]
            top.update(t.id for t in targets if isinstance(t, ast.Name))
        if isinstance(node, ast.ClassDef):
            members[node.name] = {n.name for n in node.body if isinstance(n, ast.FunctionDef)} | {
                n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
    assert not set(lumbo.__all__) - top, "missing from the stub"
    for cls in public_classes():
        runtime = {n for n in dir(cls) if not n.startswith("_")}
        assert not runtime - members[cls.__name__], cls.__name__
    assert (STUB.parent / "py.typed").exists()


def test_every_public_function_class_property_and_method_is_documented():
    undocumented = []
    for name in lumbo.__all__:
        value = getattr(lumbo, name)
        if callable(value) and not (value.__doc__ or "").strip():
            undocumented.append(name)
    for cls in public_classes():
        for name, value in vars(cls).items():
            # A class-wide constant (CheckResult.columns): its type keeps no docstring.
            if name.startswith("_") or type(value).__name__ == "pybind11_static_property":
                continue
            doc = (getattr(value, "__doc__", None) or "").strip()
            # A compiled method's docstring starts with its signature line.
            if not doc or (callable(value) and len(doc.splitlines()) < 2 and doc.startswith(name + "(")):
                undocumented.append(f"{cls.__name__}.{name}")
    for name, value in vars(lumbo.plot).items():
        if inspect.isfunction(value) and not name.startswith("_") and value.__module__ == "lumbo.plot":
            if "Returns" not in (value.__doc__ or ""):
                undocumented.append(f"plot.{name}")
    assert not undocumented
    assert "Parameters\n    ----------" in lumbo.posterior.__doc__ and "Returns" in lumbo.align.__doc__


def test_reprs_say_what_a_result_holds(record):
    r = lumbo.align(*record, all=True)
    assert repr(r) == "<lumbo.AlignResult 201 samples, 4 of 4 sub-models aligned>"
    assert repr(lumbo.check(*record, workers=1)).startswith("<lumbo.CheckResult 3 folds, aligned RMS ")
    assert repr(lumbo.posterior(*record, submodel=2, n_paths=10)).startswith("<lumbo.PosteriorResult ")
    assert repr(lumbo.posterior(*record, submodel=2, n_paths=10).at([1.0, 2.0])) == "<lumbo.DepthAges 2 depths>"
