// The current-values document (CBinDoc, .cur) and the technical-information document
// (CTechDoc, .tin): each holds one CurrentRecord and a load-failed flag. Their views attach
// through a refresh function; without one, the document checks what its view would refuse.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "teplix/base/platform_names.h"
#include "teplix/current/current_record.h"
#include "teplix/current/record_files.h"

namespace teplix {

class RecordDoc {
  public:
    // The first view's RefreshView on the document's record; false when the view cannot
    // show it (it has shown its own message).
    using RefreshFn = std::function<bool(const CurrentRecord&)>;

    RecordDoc(const RecordDoc&) = delete;
    RecordDoc& operator=(const RecordDoc&) = delete;
    virtual ~RecordDoc() = default;

    void SetRefreshView(RefreshFn refresh) { refresh_ = std::move(refresh); }
    void SetViewsUpdatedHook(std::function<void()> hook) { viewsUpdated_ = std::move(hook); }

    // Copies the record and refreshes the first view; when that succeeds all views update.
    // False: the view could not show the record and the document is to be closed.
    bool SetRecord(const CurrentRecord& record);
    const CurrentRecord& Record() const { return record_; }
    bool LoadFailed() const { return loadFailed_; }

    // Opens the file; on failure shows the document's open-error message once.
    bool OpenDocument(const QString& path);
    bool SaveDocument(const QString& path, QString* error = nullptr,
                      SpecialTarget special = SpecialTarget::Refuse) const;

  protected:
    RecordDoc(RecordFileKind kind, Messages& messages) : kind_(kind), messages_(messages) {}
    Messages& Msgs() const { return messages_; }
    bool Refresh();

  private:
    virtual bool DefaultRefresh() = 0;
    // Whether a failed refresh while opening makes the opening fail.
    virtual bool OpenNeedsRefresh() const = 0;
    virtual const char* OpenErrorText() const = 0;

    RecordFileKind kind_;
    Messages& messages_;
    CurrentRecord record_;
    bool loadFailed_ = false;
    RefreshFn refresh_;
    std::function<void()> viewsUpdated_;
};

// The template file of the record's page: the "reports" folder of the program's folder (which
// ends with a separator) and the scheme's file name. Nothing after message 137 (scheme unknown)
// or 140 (no template for this record).
std::optional<std::string> CurrentTemplatePath(const CurrentRecord& record,
                                               const std::string& programFolder,
                                               Messages& messages);
// Message 140, naming the file that could not be read.
void ShowTemplateLoadError(Messages& messages, const std::string& path);

class CBinDoc final : public RecordDoc {
  public:
    CBinDoc(Messages& messages, std::string programFolder)
        : RecordDoc(RecordFileKind::Current, messages), programFolder_(std::move(programFolder)) {}

    // Where the page templates are found: "reports" inside it.
    const std::string& ProgramFolder() const { return programFolder_; }

  private:
    // The page needs a readable template for the record's scheme (messages 137 and 140).
    bool DefaultRefresh() override;
    bool OpenNeedsRefresh() const override { return true; }
    const char* OpenErrorText() const override;

    std::string programFolder_;
};

class CTechDoc final : public RecordDoc {
  public:
    explicit CTechDoc(Messages& messages) : RecordDoc(RecordFileKind::TechInfo, messages) {}

  private:
    // The table needs a layout for the record's scheme (message 137; the window then closes,
    // but the file itself has opened).
    bool DefaultRefresh() override;
    bool OpenNeedsRefresh() const override { return false; }
    const char* OpenErrorText() const override;
};

}  // namespace teplix
