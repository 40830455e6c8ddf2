/*
 * Fills the program's function library with one entry per named function. Each entry pairs a name,
 * a description and a signature code with a factory for its element. The constructor fixes the
 * order of the entries, Find looks them up by name, and FunctionLibrary holds the shared instance.
 */
#include "bandreport/expressions/brfunctionlibrary.h"

#include "bandreport/expressions/brevaggregates.h"
#include "bandreport/expressions/brevfunctions.h"

namespace kx {
namespace {

// Takes name, code and then description, but the braces fill the fields in declaration order:
// Name, Description, SignatureCode, CreateElement. Each call of the factory makes a fresh element.
template <typename Element>
TBRLibraryEntry Entry(const char* name, const char* code, const char* description) {
    return {QString::fromLatin1(name), QString::fromLatin1(description), QString::fromLatin1(code),
            [] { return std::make_unique<Element>(); }};
}

} // namespace

TBRFunctionLibrary::TBRFunctionLibrary() {
    // A signature code is a category digit and then one letter per argument. IF's "5BVV" is
    // category 5 with one logical argument and two of any kind; TIME's "1" takes no arguments.
    AddLibraryFunction(Entry<TBREvIfFunction>(
        "IF", "5BVV",
        "IF(<Exp>, <X>, <Y>)|Returns <X> or <Y> depending on the boolean expression <Exp>"));
    AddLibraryFunction(
        Entry<TBREvStrFunction>("STR", "7N", "STR(<X>)|Convert a numeric <X> to a string"));
    AddLibraryFunction(Entry<TBREvUpperFunction>(
        "UPPER", "7S", "UPPER(<X>)|Converts a string to upper case letters"));
    AddLibraryFunction(Entry<TBREvLowerFunction>(
        "LOWER", "7S", "LOWER(<X>)|Converts a string to lower case letters"));
    AddLibraryFunction(Entry<TBREvPrettyFunction>(
        "PRETTY", "7S",
        "PRETTY(<X>)|Makes the first character upper case and the rest lower case"));
    AddLibraryFunction(
        Entry<TBREvTimeFunction>("TIME", "1", "TIME|Return current time as a string"));
    AddLibraryFunction(
        Entry<TBREvDateFunction>("DATE", "1", "DATE|Return current date as a string"));
    AddLibraryFunction(Entry<TBREvCopyFunction>(
        "COPY", "7SNN", "COPY(<X>, <St>,<Len>)|Returns a substring of string X"));
    AddLibraryFunction(Entry<TBREvSumFunction>("SUM", "3N", "SUM(<X>)|Sums the numeric <X>"));
    AddLibraryFunction(
        Entry<TBREvCountFunction>("COUNT", "3", "COUNT|Increments for each iteration"));
    AddLibraryFunction(Entry<TBREvMaxFunction>("MAX", "3V", "MAX(<X>)|Returns the highest <X>"));
    AddLibraryFunction(Entry<TBREvMinFunction>("MIN", "3V", "MIN(<X>)|Returns the lowest <X>"));
    AddLibraryFunction(Entry<TBREvAverageFunction>(
        "AVERAGE", "3N", "AVERAGE(<X>)|Returns the average of numeric <X>"));
    AddLibraryFunction(Entry<TBREvTrue>("TRUE", "5", "TRUE|boolean value"));
    AddLibraryFunction(Entry<TBREvFalse>("FALSE", "5", "FALSE|boolean value"));
    AddLibraryFunction(
        Entry<TBREvIntFunction>("INT", "2N", "INT(<X>)|Returns the integer part of <X>"));
    AddLibraryFunction(
        Entry<TBREvFracFunction>("FRAC", "2N", "FRAC(<X>)|Returns the fractional part of <X>"));
    AddLibraryFunction(
        Entry<TBREvSQRTFunction>("SQRT", "2N", "SQRT(<X>)|Returns square root of <X>"));
    AddLibraryFunction(
        Entry<TBREvDivFunction>("DIV", "2NN", "DIV(<X>, <Y>) | Integer division of <X> by <Y>"));
    AddLibraryFunction(
        Entry<TBREvTypeOfFunction>("TYPEOF", "6N", "TYPEOF(<Exp>)|Returns the data type of <Exp>"));
    AddLibraryFunction(Entry<TBREvFormatNumericFunction>(
        "FORMATNUMERIC", "7SN",
        "FORMATNUMERIC(<F>,<N>)|Formats numeric <N> using the mask in <F>"));
}

// Appends without checking names. Find returns the first match, so an earlier entry with the same
// name hides a later one.
void TBRFunctionLibrary::AddLibraryFunction(TBRLibraryEntry entry) {
    entries_.push_back(std::move(entry));
}

// A linear scan that ignores letter case, so "upper" finds the UPPER entry.
const TBRLibraryEntry* TBRFunctionLibrary::Find(const QString& name) const {
    for (const TBRLibraryEntry& entry : entries_)
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

// A function-local static, built on the first call; C++ runs that construction once even when
// threads race.
const TBRFunctionLibrary& FunctionLibrary() {
    static const TBRFunctionLibrary library;
    return library;
}

} // namespace kx
