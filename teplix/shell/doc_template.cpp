#include "teplix/shell/doc_template.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "teplix/report/rep_doc.h"

namespace teplix {

DocTemplateInfo ParseTemplateString(int resourceId, ChildKind kind, const QString& text) {
    QStringList parts = text.split('\n');
    while (parts.size() < 7) parts.append(QString());
    return {resourceId, kind, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
}

const std::vector<DocTemplateInfo>& DocTemplates() {
    static const std::vector<DocTemplateInfo> templates = {
        ParseTemplateString(130, ChildKind::Current, "\nТекущие\nBin\nТекущие (*.cur) \n.cur\n\n"),
        ParseTemplateString(
            131, ChildKind::Statistics,
            "\nСтатистика\nStat\nСтатистика (*.sta) \n.sta\nStat.Document\nStat Document"),
        ParseTemplateString(135, ChildKind::Statement, kRepDocTypeString),
        ParseTemplateString(136, ChildKind::TechInfo,
                            "\nТехн. информ.\nTech\nТехн. информ. (*tin) \n.tin\n\n"),
        ParseTemplateString(103, ChildKind::DeviceList,
                            "\nAllSettingsForm\nAllSet\nAllSet Files (*.all)\n.all\n"
                            "AllSettingsForm.Document\nAllSet Document"),
    };
    return templates;
}

const DocTemplateInfo* FindTemplateByDocName(const QString& docName) {
    for (const DocTemplateInfo& t : DocTemplates())
        if (t.docName == docName) return &t;
    return nullptr;
}

const DocTemplateInfo* FindTemplateByKind(ChildKind kind) {
    for (const DocTemplateInfo& t : DocTemplates())
        if (t.kind == kind) return &t;
    return nullptr;
}

const DocTemplateInfo& TemplateForFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    for (const DocTemplateInfo& t : DocTemplates())
        if (!t.filterExt.isEmpty() && name.endsWith(t.filterExt, Qt::CaseInsensitive)) return t;
    return DocTemplates().front();
}

QString QtFileFilter(const QString& mfcFilter) {
    const QStringList parts = mfcFilter.split('|', Qt::SkipEmptyParts);
    QStringList filters;
    static const QRegularExpression shownPatterns(R"(\s*\([^)]*\)\s*$)");
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        text.remove(shownPatterns);
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        filters.append(text.trimmed() + " (" + patterns.join(' ') + ")");
    }
    return filters.join(";;");
}

bool IsDumpArgument(const QString& argument) {
    const QString name = QFileInfo(argument).fileName();
    return name.contains('.') && name.section('.', -1) == "bin";
}

bool HasExtension(const QString& argument) {
    return QFileInfo(argument).fileName().contains('.');
}

}  // namespace teplix
