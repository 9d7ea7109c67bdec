"""Lumbo's errors as Python exceptions.

Every exception carries Lumbo's own message word for word (``message``, the
same text ``lumbo-cli`` prints) and, where Lumbo has one, the line of advice
printed under it (``advice``, else ""). ``str(error)`` is the message, then
the advice on the next line, as the command line prints them.
"""
import errno
import os
import re


class Error(Exception):
    """A command Lumbo could not finish (``lumbo-cli`` exit status 1)."""

    def __init__(self, message, advice=""):
        super().__init__(message + ("\n" + advice if advice else ""))
        self.message = message
        self.advice = advice


class InputError(Error, ValueError):
    """Input that cannot be taken: a file's line, column or content, an
    array's values, a setting that is not a number. The message names the
    file (or the array), the line and the offending text."""


class FileError(Error, OSError):
    """A file that cannot be opened, read or written.

    Also an :class:`OSError`: ``filename`` names the file (None when the
    message names none), ``errno`` and ``strerror`` are the system's error
    when Lumbo's message gives one (else None). ``str(error)`` stays
    Lumbo's message."""

    def __init__(self, message, advice="", filename=None, errno=None, strerror=None):
        super().__init__(message, advice)
        self.filename = filename
        self.errno = errno
        self.strerror = strerror

    def __str__(self):
        return BaseException.__str__(self)


class MissingFileError(FileError, FileNotFoundError):
    """A file that does not exist: a :class:`FileError` that is also a
    :class:`FileNotFoundError` (``except FileNotFoundError`` catches it,
    ``filename`` names the file)."""


# Lumbo's messages name the file in double quotes before the system's words:
# 'Cannot open "a.txt": No such file or directory'.
_NAMED_FILE = re.compile(r'(?:annot (?:open|read|write|remove)|File) "(?P<name>[^"]*)"(?:: (?P<why>[^\n]*))?')
_STRERRORS = {os.strerror(n): n for n in (errno.ENOENT, errno.EACCES, errno.EISDIR, errno.ENOTDIR, errno.ENOSPC,
                                          errno.EROFS)}


def _file_error(message, advice="", filename=None, error_number=None):
    """The FileError (or MissingFileError) for Lumbo's message about a file."""
    found = _NAMED_FILE.search(message)
    if filename is None and found:
        filename = found.group("name")
    if error_number is None and found and found.group("why"):
        error_number = _STRERRORS.get(found.group("why").strip())
    kind = MissingFileError if error_number == errno.ENOENT else FileError
    return kind(message, advice, filename=filename, errno=error_number,
                strerror=None if error_number is None else os.strerror(error_number))


class Refused(Error):
    """A run or a preprocessing step was refused. ``sub_model`` names the
    sub-model of a refused run; ``refusals`` lists, when every part of a
    command was refused, each part's (sub-model or tie point, message,
    advice)."""

    def __init__(self, message, advice="", sub_model=None, refusals=()):
        super().__init__(message, advice)
        self.sub_model = sub_model
        self.refusals = [tuple(r) for r in refusals]


class UsageError(Error, ValueError):
    """Arguments that contradict each other or name nothing Lumbo knows: what
    ``lumbo-cli`` refuses as a bad command line (exit status 2)."""


class ModelWarning(UserWarning):
    """A result or a model that may not be what was meant, though nothing
    refused it: a result that covers part of the model (one sub-model, or
    some refused), tie points whose times reach beyond the target, a
    sub-model without data between its tie depths."""
