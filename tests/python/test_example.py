"""The example the user's guide shows is the script the tests run."""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_the_guide_shows_the_example_script_whole():
    script = (ROOT / "examples" / "convergence.py").read_text()
    assert f"```python\n{script}```\n" in (ROOT / "docs" / "guide.md").read_text()
