"""The working folder the benchmarks' terminal chats run in: a copy of the default data."""
import pathlib
import shutil
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def make_work_folder(prefix):
    """A new folder holding Base, Sound and ReadMe.Txt from data/; the caller removes it."""
    work = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
    for name in ("Base", "Sound", "ReadMe.Txt"):
        source = ROOT / "data" / name
        if source.is_dir():
            shutil.copytree(source, work / name)
        else:
            shutil.copy(source, work / name)
    return work
