#pragma once

#include <QtCore/QString>

#include <stdexcept>

namespace report {

// Every failure of the engine; message() is the text shown to the operator.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A file or blob that is not one of our templates, is damaged, or comes from a
// newer program: "不是有效的报表文件", "报表文件已损坏：…", "报表文件的版本过新…".
class TemplateFileError : public ReportError
{
public:
    using ReportError::ReportError;
};

// An expression that cannot be read or evaluated.
class ExpressionError : public ReportError
{
public:
    using ReportError::ReportError;
};

} // namespace report
