#pragma once
// The names an expression reaches beyond the fields of its data sets: the
// named functions of an environment. The evaluator asks for them through
// this face alone, since the environment that keeps them compiles each of
// its functions with an evaluator of its own.

#include <QList>
#include <QString>

#include <memory>

namespace kx {

namespace db {
class TDataSet;
}

class TBREvElement;

// The data sets whose fields an expression sees, searched in order.
using TBRDatasetList = QList<db::TDataSet*>;

class TBREvNames {
public:
    virtual ~TBREvNames() = default;

    // Compiles every named function on the first call; each call counts, and
    // the functions are dropped when the last ReleaseAll balances them.
    virtual void CompileAll() = 0;
    virtual void ReleaseAll() = 0;
    // A reference to the named function, or the error element "Unknown
    // function : <name>".
    virtual std::unique_ptr<TBREvElement> CreateReferenceElement(const QString& name) const = 0;
};

// The engine's global names ("APPSTARTTIME", "APPSTARTDATE", "APPNAME" and
// the user's own), which every expression reaches after its environment's;
// the environment keeps them (GlobalReportEnvironment).
TBREvNames& GlobalReportNames();

} // namespace kx
