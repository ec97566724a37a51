// The current-values document (CBinDoc, .cur) and the technical-information document
// (CTechDoc, .tin): each holds one CurrentRecord and a load-failed flag. Their views attach
// through a refresh function; without one, the document checks what its view would refuse.
#pragma once

#include <QString>
#include <functional>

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
    bool SaveDocument(const QString& path, QString* error = nullptr) const;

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

class CBinDoc final : public RecordDoc {
  public:
    explicit CBinDoc(Messages& messages) : RecordDoc(RecordFileKind::Current, messages) {}

  private:
    // The page needs a template for the record's scheme (messages 137 and 140).
    bool DefaultRefresh() override;
    bool OpenNeedsRefresh() const override { return true; }
    const char* OpenErrorText() const override;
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
