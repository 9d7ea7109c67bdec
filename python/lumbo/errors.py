"""Lumbo's errors as Python exceptions.

Every exception carries Lumbo's own message word for word (``message``, the
same text ``lumbo-cli`` prints) and, where Lumbo has one, the line of advice
printed under it (``advice``, else ""). ``str(error)`` is the message, then
the advice on the next line, as the command line prints them.
"""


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
    """A file that cannot be opened, read or written."""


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
