#pragma once
#include <QDialog>
#include <QPixmap>
#include <QString>

// The data source of one document preview: the document's full path.
class PreviewDataSource
{
public:
    QString path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }
    int numberOfPreviewItems() const { return 1; }

private:
    QString m_path;
};

class NavigationController;
class QPdfView;

// A downloaded document shown in the app: PDF pages, pictures and plain
// text. Other kinds go to the desktop's handler (see openDocument). Given a
// parent, it is a sheet covering the parent's window, under the app's bar
// with the document's name and 完成. PDF pages zoom with Ctrl and the wheel
// and with a pinch.
class DocumentPreview : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Pdf, Image, Text, Other };
    static Kind kindOf(const QString& path);

    // Shows the document in-app when it can (returns the dialog, shown
    // modally), or hands it to the URL opener (returns null).
    static DocumentPreview* openDocument(const QString& path, QWidget* parent);

    explicit DocumentPreview(const QString& path, QWidget* parent = nullptr);
    Kind kind() const { return m_kind; }
    QString path() const { return m_source.path(); }
    // The widget showing the document (QPdfView, QLabel or QPlainTextEdit).
    QWidget* contentView() const { return m_content; }
    NavigationController* navigation() const { return m_navigation; }

    static constexpr qreal kMinZoom = 0.25;
    static constexpr qreal kMaxZoom = 8.0;
    // The scale the PDF pages are drawn at now, also while they fit the width.
    qreal pdfZoom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPicture();
    void zoomPdf(qreal factor);
    bool pdfGesture(QEvent* event);

    PreviewDataSource m_source;
    Kind m_kind;
    QWidget* m_content = nullptr;
    QPdfView* m_pdf = nullptr;
    NavigationController* m_navigation = nullptr;
    QPixmap m_picture;
};
