#pragma once

#include <QString>
#include <exception>

namespace vv {

// The text an operator is shown for a failure: a database error's message (what failed and
// what to do, with the server's own text), a dataset error's message, or any other
// exception's own text. Every place that shows or prints an error goes through this.
QString ErrorText(const std::exception& e);

}  // namespace vv
