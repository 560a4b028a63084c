"""Scenario files and variant sheets read into the keyword arguments give zevlon-run's results."""
import csv
import errno
import io
import os

import pytest

import zevlon


def test_a_scenario_computes_what_the_batch_tool_does_with_it(batch_tool, tmp_path):
    scenario = tmp_path / "variant.txt"
    scenario.write_text("# variant 7\ndrag = 0.3\nmethod = rk4\nscale-height = 2.5\ntolerance = 1e-9\n")
    keywords = zevlon.read_scenario(str(scenario))
    assert keywords["method"] == "rk4" and keywords["z0"] == 0.0  # the defaults under the file
    fields, passes = batch_tool.result("--scenario", str(scenario))
    result = zevlon.refine(**keywords)
    assert (result.steps, result.end_z, result.end_v) == \
        (int(fields["steps"]), float(fields["end_z"]), float(fields["end_v"]))
    assert result.passes == passes


def test_each_row_of_a_sheet_computes_the_batch_tools_row(batch_tool, tmp_path):
    sheet = tmp_path / "class.csv"
    sheet.write_text("id,drag,method,duration\nanna,0.25,rk4,5\nboris,0.5,euler,3\n")
    done = batch_tool.run("--variants", str(sheet))
    assert done.returncode == 0, done.stderr
    expected = {row["id"]: row for row in csv.DictReader(io.StringIO(done.stdout))}
    rows = zevlon.read_sheet(str(sheet))
    assert [name for name, _ in rows] == ["anna", "boris"]
    for name, keywords in rows:
        result = zevlon.refine(**keywords)
        assert (str(result.steps), result.end_z, result.end_v) == \
            (expected[name]["steps"], float(expected[name]["end_z"]), float(expected[name]["end_v"]))


def test_a_spreadsheets_semicolon_sheet_reads_as_its_comma_twin(tmp_path):
    semicolon, comma = tmp_path / "ru.csv", tmp_path / "plain.csv"
    semicolon.write_text("ID;Drag;Scale-Height;Tolerance\r\nанна;0,25;2,5;1e-4\r\nboris;0.5;3;1,5E-3\r\n",
                         encoding="utf-8")
    comma.write_text("id,drag,scale-height,tolerance\nанна,0.25,2.5,1e-4\nboris,0.5,3,1.5E-3\n", encoding="utf-8")
    assert zevlon.read_sheet(str(semicolon)) == zevlon.read_sheet(str(comma))


@pytest.mark.parametrize("read, text, error, message", [
    (zevlon.read_scenario, "drag = 0,5\n", ValueError, "{}:1: '0,5' is not a valid floating point value"),
    (zevlon.read_scenario, "# fine\nspeed = 1\n", ValueError, "{}:2: unknown key 'speed'"),
    (zevlon.read_sheet, "drag,colour\n0.1,red\n", ValueError, "{}:1: unknown column 'colour'"),
    (zevlon.read_sheet, "drag\n0.1\nheavy\n", ValueError, "{}:3: 'heavy' is not a valid floating point value"),
    (zevlon.read_sheet, "drag\n" + "9" * 100 + "x\n", ValueError,
     "{}:2: '" + "9" * 80 + "\u2026' is not a valid floating point value"),
    (zevlon.read_scenario, "drag = 0.1\n" + "#" * 65537 + "\n", ValueError, "{}:2: строка длиннее 65536 байт"),
    # All of it: the value's NUL and a byte that is not UTF-8 written as escapes.
    (zevlon.read_scenario, "drag = 0.2\0junk\n", ValueError,
     "{}:1: '0.2\\x00junk' is not a valid floating point value"),
    (zevlon.read_sheet, "drag\n0.2\0junk\n", ValueError, "{}:2: '0.2\\x00junk' is not a valid floating point value"),
    (zevlon.read_scenario, b"drag = 0.\xff2\n", ValueError, "{}:1: '0.\\xff2' is not a valid floating point value"),
])
def test_a_file_that_does_not_read_says_where(tmp_path, read, text, error, message):
    path = tmp_path / "inputs"
    if isinstance(text, bytes):
        path.write_bytes(text)
    elif text is not None:
        path.write_text(text)
    with pytest.raises(error) as raised:
        read(str(path))
    assert str(raised.value) == message.format(path)


@pytest.mark.parametrize("read", [zevlon.read_scenario, zevlon.read_sheet])
def test_a_file_that_cannot_be_read_raises_what_open_raises(tmp_path, read):
    hidden = tmp_path / "hidden"
    hidden.write_text("drag = 1\n")
    hidden.chmod(0)
    cases = [tmp_path / "missing", tmp_path]
    if os.geteuid() != 0:  # root reads it anyway
        cases.append(hidden)
    for path in cases:
        with pytest.raises(OSError) as expected:
            open(path).read()
        for given in (path, str(path), os.fsencode(path)):
            with pytest.raises(OSError) as raised:
                read(given)
            assert (type(raised.value), raised.value.errno, raised.value.filename, str(raised.value)) == \
                (type(expected.value), expected.value.errno, str(path), str(expected.value))
    # A process's memory read from address 0, which is never mapped, fails with EIO.
    with pytest.raises(OSError) as raised:
        zevlon.read_sheet("/proc/self/mem")
    assert (raised.value.errno, raised.value.filename) == (errno.EIO, "/proc/self/mem")


def test_a_path_is_what_open_takes():
    for wrong in (3, None, ["x"]):
        with pytest.raises(TypeError):
            zevlon.read_scenario(wrong)
@pytest.mark.parametrize("read", [zevlon.read_scenario, zevlon.read_sheet])
def test_a_path_holding_a_nul_byte_is_refused_as_open_refuses_it(tmp_path, read):
    # The part before the NUL names a file that reads.
    path = tmp_path / "inputs"
    path.write_text("drag\n0.2\n" if read is zevlon.read_sheet else "drag = 0.2\n")
    with pytest.raises(ValueError, match="^embedded null byte$"):
        read(str(path) + "\0junk")
    with pytest.raises(ValueError, match="^embedded null byte$"):
        read(os.fsencode(path) + b"\0junk")
