// CTechView: the technical-information table, drawn row by row through the report drawing
// context in one of five layouts chosen by the scheme. No printing and no zoom.
// CTechFrame: its child window, 280 pixels wide.
#pragma once

#include <QAbstractScrollArea>
#include <memory>
#include <optional>

#include "teplix/base/platform_names.h"
#include "teplix/current/record_docs.h"
#include "teplix/current/tech_layout.h"
#include "teplix/current/ui/record_frame.h"
#include "teplix/report/rep_dc.h"

namespace teplix {

class CTechView final : public QAbstractScrollArea {
    Q_OBJECT
  public:
    // Becomes the document's first view: setting a record refreshes this view.
    CTechView(std::shared_ptr<CTechDoc> document, Messages& messages, QWidget* parent = nullptr);
    ~CTechView() override;

    CTechDoc& Document() const { return *document_; }
    const std::optional<CTechLayout>& Layout() const { return layout_; }

    // Chooses the layout for the document's record and sets the scroll sizes. An unknown
    // scheme shows message 137, asks the frame to close and gives false.
    bool RefreshView();
    // The table on any report device (the window's painter, or a recorder in tests).
    void DrawOn(RepDevice& device);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateScrollSizes();

    std::shared_ptr<CTechDoc> document_;
    Messages& messages_;
    CRepDC dc_;
    std::optional<CTechLayout> layout_;
};

class CTechFrame final : public RecordFrame {
    Q_OBJECT
  public:
    // Makes the view; the window starts hidden. Show a record with SetRecord or OpenDocument.
    CTechFrame(std::shared_ptr<CTechDoc> document, Messages& messages, QWidget* parent = nullptr);

    CTechView* View() const { return view_; }

  private:
    CTechView* view_;
};

}  // namespace teplix
