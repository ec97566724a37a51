// The child window of a current-values or technical-information document in the main window's
// MDI area. The frame shares the document with whoever else keeps it (the document manager) and
// closes itself when its view cannot show a record.
#pragma once

#include <QMdiSubWindow>
#include <QString>
#include <memory>

#include "teplix/current/record_docs.h"

namespace teplix {

class RecordFrame : public QMdiSubWindow {
    Q_OBJECT
  public:
    ~RecordFrame() override;

    RecordDoc& Doc() const { return *document_; }

    // Gives the document a record (a new read, or the next one of cyclic reading) and shows it.
    // False: the view has shown its message and the window closes.
    bool SetRecord(const CurrentRecord& record);
    // Opens a file into the document. False: the document has shown its message and the window
    // closes.
    bool OpenDocument(const QString& path);
    // Saving is the document's; here for the File menu's convenience.
    bool SaveDocument(const QString& path, QString* error = nullptr) const;

  protected:
    // Takes the view as its widget; the window starts hidden and is deleted when it closes.
    RecordFrame(std::shared_ptr<RecordDoc> document, QWidget* view, QWidget* parent);

  private:
    bool CloseUnless(bool shown);

    std::shared_ptr<RecordDoc> document_;
};

}  // namespace teplix
