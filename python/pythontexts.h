#pragma once
// The Python half of the module, run when it is imported: the exception classes and Action, whose
// docstrings, fields and comparisons read best written in Python itself.

namespace python {

extern const char* const kPythonPart;

}  // namespace python
