"""The stubs editors read say what the module has: its names, parameters and defaults."""
import ast
import inspect
import pathlib

import zevlon

STUBS = pathlib.Path(__file__).resolve().parents[2] / "src" / "python" / "zevlon-stubs" / "__init__.pyi"


def stubbed():
    tree = ast.parse(STUBS.read_text())
    # An overloaded function's first form is its whole signature with its defaults.
    functions = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            functions.setdefault(node.name, node)
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
    return functions, classes


def parameters(function):
    arguments = function.args
    positional = [(a.arg, None) for a in arguments.args if a.arg != "self"]
    keywords = [(a.arg, inspect.Parameter.empty if d is None else ast.literal_eval(d))
                for a, d in zip(arguments.kwonlyargs, arguments.kw_defaults)]
    return positional, keywords


def test_every_function_is_stubbed_with_the_modules_parameters_and_defaults():
    functions, classes = stubbed()
    public = {name for name in dir(zevlon) if not name.startswith("_")}
    assert public == set(functions) | set(classes)
    for name, function in functions.items():
        signature = inspect.signature(getattr(zevlon, name))
        positional = [(p.name, None) for p in signature.parameters.values() if p.kind != p.KEYWORD_ONLY]
        keywords = [(p.name, p.default) for p in signature.parameters.values() if p.kind == p.KEYWORD_ONLY]
        assert parameters(function) == (positional, keywords), name


def test_the_result_is_stubbed_with_every_attribute():
    _, classes = stubbed()
    members = {node.name for node in classes["Result"].body if isinstance(node, ast.FunctionDef)}
    public = {name for name in dir(zevlon.Result) if not name.startswith("__")}
    assert public - {"_pybind11_conduit_v1_"} == members - {"__init__"}
    constructor = next(node for node in classes["Result"].body if getattr(node, "name", "") == "__init__")
    signature = inspect.signature(zevlon.Result)
    assert parameters(constructor) == ([], [(p.name, p.default) for p in signature.parameters.values()])
