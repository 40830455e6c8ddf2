/*
 * Both quoters wrap the text in the chosen quote and double that quote inside it, so it's becomes
 * 'it''s'.
 */
#include "platform/db/sql/sqlquote.h"

namespace kx::db {
namespace {

QString Enclosed(const QString& text, QChar quote) {
    return quote + QString(text).replace(quote, QString(2, quote)) + quote;
}

} // namespace

QString SqlQuotedText(const QString& text) {
    return Enclosed(text, u'\'');
}

QString SqlQuotedName(const QString& name) {
    return Enclosed(name, u'"');
}

} // namespace kx::db
