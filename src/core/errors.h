#pragma once
// Errors that end a command. The desktop shows their text in a message box
// and goes on; the command line prints it and exits with a non-zero status.
#include <stdexcept>
#include <string>

namespace lumbo {

// Any failure that ends a command: a bad file, a text that is not a number,
// a file that cannot be written.
class LumboError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file whose content cannot be taken (names the file, the line and the text).
class InputError : public LumboError {
public:
    using LumboError::LumboError;
};

// A file that cannot be opened, read, created or written.
class FileError : public LumboError {
public:
    using LumboError::LumboError;
};

}  // namespace lumbo
