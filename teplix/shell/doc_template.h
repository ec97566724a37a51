// The document types of the program: resource id, the kind of child window, and the parts of
// the template's resource string. Registration order decides which type takes a file whose
// extension none of them claims: the first one.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "teplix/shell/command_table.h"

namespace teplix {

struct DocTemplateInfo {
    int resourceId = 0;
    ChildKind kind = ChildKind::None;
    // The resource string's parts: window title, document name, new-file name, filter name,
    // filter extension, registry type id, registry type name.
    QString windowTitle, docName, newFileName, filterName, filterExt, typeId, typeName;
};

// Splits a resource string at its "\n" separators; missing parts stay empty.
DocTemplateInfo ParseTemplateString(int resourceId, ChildKind kind, const QString& text);

// The five templates in their registration order: 130, 131, 135, 136, 103.
const std::vector<DocTemplateInfo>& DocTemplates();
const DocTemplateInfo* FindTemplateByDocName(const QString& docName);
const DocTemplateInfo* FindTemplateByKind(ChildKind kind);
// The template whose extension the file has (letter case ignored, as the file system of the
// meters' users does), else the first registered one.
const DocTemplateInfo& TemplateForFile(const QString& path);

// "Text|*.a; *.b|Other|*.c||" as Qt's "Text (*.a *.b);;Other (*.c)". A pattern list already
// shown in the text's own parentheses is replaced by the real patterns.
QString QtFileFilter(const QString& mfcFilter);

// The command line's dump: the file name's extension is exactly "bin".
bool IsDumpArgument(const QString& argument);
// A file name with no extension at all goes to the framework's standard processing.
bool HasExtension(const QString& argument);

}  // namespace teplix
