#pragma once
// Raised when a stream cannot grow or what it holds cannot be read back.
// No window reads a grid's stored cell sizes back, so nothing raises it; kept with the grid's base.

#include "platform/sys/exception.h"

namespace kx {

class EStreamError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EStreamError"); }
};

} // namespace kx
