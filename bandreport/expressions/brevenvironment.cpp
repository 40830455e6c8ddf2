/*
 * Keeps named functions as lines of an upper-cased name and a shared embedded function, in
 * definition order. A counted CompileAll/ReleaseAll pair compiles and drops them. Prepare points
 * each function's evaluator at this environment and its data sets before compiling. Reference
 * elements hold the functions weakly, and named constants are the first compiled element of a
 * function, rewritten in place by the Store methods. GlobalReportEnvironment builds one shared
 * instance on first use.
 */
#include "bandreport/expressions/brevenvironment.h"

#include "bandreport/expressions/brevaluator.h"
#include "bandreport/expressions/brevembeddedfunction.h"
#include "bandreport/expressions/brevfunctions.h"
#include "bandreport/expressions/brevmessages.h"
#include "platform/sys/cp936.h"
#include "platform/ui/application.h"

namespace kx {
namespace {

QString Quoted(const QString& text) {
    // Wraps the text in single quotes, the form in which the definitions below pass their fixed
    // texts to be compiled.
    return u'\'' + text + u'\'';
}

class GlobalEnvironment : public TBREvEnvironment {
public:
    // The start time, date and title are captured once, when GlobalReportEnvironment first builds
    // this object.
    GlobalEnvironment() {
        DefineFunction(QStringLiteral("AppStartTime"), Quoted(CurrentTimeText()));
        DefineFunction(QStringLiteral("AppStartDate"), Quoted(CurrentDateText()));
        DefineFunction(QStringLiteral("AppName"), Quoted(ui::ApplicationTitle()));
    }
};

} // namespace

TBREvEnvironment::TBREvEnvironment() = default;

TBREvEnvironment::~TBREvEnvironment() {
    // Dropping the functions' compilations releases the global environment,
    // which may be this one.
    releasing_ = true;
    lines_.clear();
}

QStringList TBREvEnvironment::Names() const {
    QStringList names;
    for (const Line& line : lines_)
        names << line.Name;
    return names;
}

QString TBREvEnvironment::FunctionText(const QString& name) const {
    const Line* line = Find(name);
    return line ? line->Function->Text() : QString();
}

void TBREvEnvironment::CompileAll() {
    // Only the call that takes the count from 0 to 1 compiles; a second call only raises it to 2.
    if (++compileCount_ != 1)
        return;
    for (const Line& line : lines_)
        Prepare(*line.Function);
}

void TBREvEnvironment::ReleaseAll() {
    // A zero count returns at once, so unbalanced releases never drive the count negative.
    // releasing_ stops a nested call that arrives while functions are being dropped.
    if (releasing_ || compileCount_ == 0)
        return;
    releasing_ = true;
    // Post-decrement: after two CompileAll calls the first release leaves the count at 1, and only
    // the second drops the compilations.
    if (compileCount_-- == 1)
        for (const Line& line : lines_)
            line.Function->Evaluator().DropCompiled();
    releasing_ = false;
}

void TBREvEnvironment::AssignDatasets(TBRDatasetList* datasets) {
    datasets_ = datasets;
    // Any list the environment created for itself is freed once an outside one is assigned.
    ownedDatasets_.reset();
}

void TBREvEnvironment::DefineFunction(const QString& name, const QString& text) {
    const QString upper = name.toUpper();
    // Defining a name that already exists is ignored, and the first text is kept.
    if (Find(upper))
        return;
    lines_.push_back({upper, std::make_shared<TBREvEmbeddedFunction>(text)});
    if (IsCompiled())
        Prepare(*lines_.back().Function);
}

void TBREvEnvironment::RemoveFunction(const QString& name) {
    const QString upper = name.toUpper();
    // Once the function has no other owner, reference elements that point to it read as an unknown
    // function.
    std::erase_if(lines_, [&](const Line& line) { return line.Name == upper; });
}

bool TBREvEnvironment::RenameFunction(const QString& name, const QString& newName) {
    const QString upper = newName.trimmed().toUpper();
    // Renaming to the same name in another case, such as "Title" to "TITLE", is allowed. The call
    // returns true even when no function has the old name.
    if (upper.isEmpty() || (Find(upper) && upper != name.toUpper()))
        return false;
    for (Line& line : lines_)
        if (line.Name == name.toUpper())
            line.Name = upper;
    return true;
}

void TBREvEnvironment::ReplaceFunction(const QString& name, const QString& text) {
    const QString upper = name.toUpper();
    for (Line& line : lines_) {
        if (line.Name != upper)
            continue;
        // A new object replaces the old one, so reference elements made earlier lose the old
        // function once nothing else owns it.
        line.Function = std::make_shared<TBREvEmbeddedFunction>(text);
        if (IsCompiled())
            Prepare(*line.Function);
    }
}

void TBREvEnvironment::Clear() {
    lines_.clear();
}

TBREvValue TBREvEnvironment::EvaluateFunction(const QString& name) {
    const Line* line = Find(name);
    // An unknown name gives an ERROR with no message.
    return line ? line->Function->Value() : TBREvValue::MakeError();
}

std::unique_ptr<TBREvElement> TBREvEnvironment::CreateReferenceElement(const QString& name) const {
    if (const Line* line = Find(name))
        return std::make_unique<TBREvElementWrapper>(line->Name, line->Function);
    return std::make_unique<TBREvElementError>(brmsg::UnknownFunction(name));
}

TBREvElement* TBREvEnvironment::FindConstantElement(const QString& name) const {
    const Line* line = Find(name);
    // Null for an unknown name; otherwise whatever the function's evaluator reports as its first
    // element.
    return line ? line->Function->Evaluator().FirstElement() : nullptr;
}

void TBREvEnvironment::StoreStringConstant(TBREvElement* element, const QString& text) {
    if (auto* string = dynamic_cast<TBREvElementString*>(element))
        string->SetText(cp936::Encode(text));
}

void TBREvEnvironment::StoreIntegerConstant(TBREvElement* element, qint32 number) {
    if (auto* constant = dynamic_cast<TBREvElementConstant*>(element))
        constant->SetValue(TBREvValue::FromInteger(number));
}

void TBREvEnvironment::StoreResultConstant(TBREvElement* element, const TBREvValue& value) {
    // A constant element takes any value, a string element takes only STRING values, and every
    // other element is ignored.
    if (auto* constant = dynamic_cast<TBREvElementConstant*>(element))
        constant->SetValue(value);
    else if (auto* string = dynamic_cast<TBREvElementString*>(element);
             string && value.Kind == TBREvKind::String)
        string->SetText(value.StringValue);
}

const TBREvEnvironment::Line* TBREvEnvironment::Find(const QString& name) const {
    // Lookup ignores case, because both stored names and the query are upper-cased.
    const QString upper = name.toUpper();
    for (const Line& line : lines_)
        if (line.Name == upper)
            return &line;
    return nullptr;
}

void TBREvEnvironment::Prepare(TBREvEmbeddedFunction& function) {
    TBREvaluator& evaluator = function.Evaluator();
    // The data sets are assigned before Compile so the compilation can see them.
    evaluator.AssignDatasets(Datasets());
    evaluator.SetEnvironment(this);
    evaluator.Compile(function.Text());
}

TBRDatasetList* TBREvEnvironment::Datasets() {
    // When no list was assigned, the environment creates and owns an empty one.
    if (!datasets_) {
        ownedDatasets_ = std::make_unique<TBRDatasetList>();
        datasets_ = ownedDatasets_.get();
    }
    return datasets_;
}

TBREvEnvironment& GlobalReportEnvironment() {
    // A function-local static, built on first call and shared after that.
    static GlobalEnvironment environment;
    return environment;
}

TBREvNames& GlobalReportNames() {
    // The same object as GlobalReportEnvironment, seen through its TBREvNames interface.
    return GlobalReportEnvironment();
}

} // namespace kx
