/*
 * Drives the app's overlays (alerts, popup menus, the share sheet, toasts, the photo chooser and
 * an HTML view) in a live application through their static show/pick calls and the accessors for
 * what is open. Input is sent synchronously as clicks, key and mouse events, and posted deferred
 * deletes are flushed by hand, so each check sees callbacks fired at most once and overlays gone.
 * Several tests make a screen leave its window by hiding, deleting or unparenting it or its
 * section, and expect every overlay it opened to close unanswered, while minimising must leave
 * them open. ShortText's cutting and fitting is checked case by case against line and place
 * limits. tapAt and PrivateConfig are helpers shared by the tests.
 */
#include "platform/AlertView.h"
#include "platform/HtmlView.h"
#include "platform/PhotoPicker.h"
#include "platform/PopupMenu.h"
#include "platform/ShareSheet.h"
#include "platform/ShortText.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <memory>

using AlertTest = AppTest;

namespace
{
// A finger on the window at `pos`: pressed and lifted on whatever widget lies there.
void tapAt(QWidget* window, QPoint pos)
{
    // childAt returns the deepest visible child under the point; falling back to the window means
    // a tap on bare window still goes somewhere, as the backdrop tests need.
    QWidget* target = window->childAt(pos);
    if (!target)
        target = window;
    // Mouse event positions are in the receiver's coordinates, and the global position is mapped
    // from the same local point so the two agree.
    const QPoint local = target->mapFrom(window, pos);
    // Press then release, each delivered before the next, so a button under the point has seen a
    // full click when tapAt returns.
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        // The press reports the left button held; the release reports none held, as a real pointer
        // does once lifted.
        QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

// Points the user's config folder (user-dirs.dirs) and Qt's shared settings
// (QtProject.conf) at a private folder for the guard's life, so a test can
// leave whatever it likes there without touching the user's own.
class PrivateConfig
{
public:
    // Whether the variable was set is kept apart from its value, so a variable that was unset is
    // unset again rather than restored as an empty string.
    PrivateConfig()
        : m_hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        , m_configHome(qgetenv("XDG_CONFIG_HOME"))
    {
        // QStandardPaths reads XDG_CONFIG_HOME to find user-dirs.dirs, so the file a test writes
        // into the private folder is the one consulted.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        // setPath points QSettings' user-scope files at the folder explicitly, whatever QSettings
        // worked out from the environment earlier.
        pointQtAt(m_dir.path());
    }
    // The environment is put back before the settings path, so writableLocation below computes the
    // folder from the original config home.
    ~PrivateConfig()
    {
        if (m_hadConfigHome)
            qputenv("XDG_CONFIG_HOME", m_configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        // Where Qt looks when nobody has told it otherwise.
        pointQtAt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QString path() const { return m_dir.path(); }

private:
    static void pointQtAt(const QString& folder)
    {
        // Both formats are redirected, so settings opened in either one, including the default
        // native format, land in the given folder.
        for (QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
            QSettings::setPath(format, QSettings::UserScope, folder);
    }
    // Declared first, so it is destroyed last, after the destructor body has pointed everything
    // back; QTemporaryDir then deletes the folder with whatever tests left in it.
    QTemporaryDir m_dir;
    bool m_hadConfigHome;
    QByteArray m_configHome;
};
} // namespace

TEST_F(AlertTest, AlertOpensWithoutBlockingAndReportsThePressedIndexOnce)
{
    QWidget window;
    window.show();
    QList<int> pressed;
    // The message carries bold tags; the check on its text format shows they are displayed as
    // typed, not rendered.
    AlertView* alert = AlertView::show(&window, QStringLiteral("提示"), QStringLiteral("<b>确定</b>要上传吗"), 6000,
        [&](int index) { pressed << index; });
    // show() has returned: no nested loop ran.
    ASSERT_EQ(AlertView::lastOpenAlert(), alert);
    EXPECT_EQ(alert->tag(), 6000);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("提示"));
    EXPECT_EQ(alert->messageLabel()->textFormat(), Qt::PlainText);
    // Index 0 is the cancel button and index 1 the confirm button; the callback receives that
    // index.
    EXPECT_EQ(alert->button(0)->text(), QStringLiteral("取消"));
    EXPECT_EQ(alert->button(1)->text(), QStringLiteral("确定"));
    EXPECT_TRUE(alert->isVisible());

    // QPointer turns null when the alert is deleted, letting the test see the alert really go.
    QPointer<AlertView> guard(alert);
    alert->button(1)->click();
    // The alert is removed through a deferred delete; sending the posted DeferredDelete events
    // runs it now instead of waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Exactly one entry: the click was reported once and closing added nothing.
    EXPECT_EQ(pressed, QList<int> { 1 });
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(AlertView::lastOpenAlert(), nullptr);
}

TEST_F(AlertTest, EscapeCountsAsCancelAndAGoneContextHearsNothing)
{
    QList<int> pressed;
    // A null context is accepted; the alert still opens and still calls back.
    AlertView* alert
        = AlertView::show(nullptr, QStringLiteral("提示"), QString(), 1, [&](int index) { pressed << index; });
    // Escape, delivered straight to the alert, is reported as index 0, the same as the cancel
    // button.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(alert, &escape);
    EXPECT_EQ(pressed, QList<int> { 0 });

    // Deleting the context cuts the callback off, so the later confirm click leaves pressed
    // holding only the earlier 0.
    auto* context = new QObject;
    AlertView* second
        = AlertView::show(context, QStringLiteral("提示"), QString(), 2, [&](int index) { pressed << index; });
    delete context;
    second->button(1)->click();
    EXPECT_EQ(pressed, QList<int> { 0 });
}

TEST_F(AlertTest, PopupMenuRunsTheChosenItemWithItsTitle)
{
    QWidget view;
    view.resize(320, 568);
    view.show();
    QStringList chosen;
    auto act = [&](const PopupMenuItem& item) { chosen << item.title; };
    // The rect is the anchor the menu opens against; each item's third member is the action,
    // called with the item itself, so its title can be recorded.
    QMenu* menu = PopupMenu::showMenuInView(
        &view, QRect(50, 150, 220, 64), { { QStringLiteral("拍照"), {}, act }, { QStringLiteral("选择"), {}, act } });
    ASSERT_EQ(PopupMenu::openMenu(), menu);
    ASSERT_EQ(menu->actions().size(), 2);
    // trigger() skips any on-screen placement, so only the wiring from item to callback is
    // checked.
    menu->actions()[1]->trigger();
    EXPECT_EQ(chosen, QStringList { QStringLiteral("选择") });
}

TEST_F(AlertTest, HtmlViewFollowsNoLinkAndLoadsNothingFromOutside)
{
    QTemporaryDir dir;
    // A real file exists, so an image that fails to load below was refused by the view, not
    // missing.
    QImage(4, 4, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("x.png")));
    HtmlView view;
    // Both off: a click on a link neither navigates the view nor hands the link to the desktop.
    EXPECT_FALSE(view.openLinks());
    EXPECT_FALSE(view.openExternalLinks());
    view.loadHTMLString(QStringLiteral("<p>协议</p><a href=\"http://example.invalid/\">链接</a><img src=\"%1\">")
                            .arg(QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.png"))).toString()));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("协议")));
    // An invalid QVariant from loadResource means the local image referenced by the HTML is not
    // fetched.
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(dir.filePath("x.png"))).isValid());
    // Pointing the view at a remote address must bring in nothing from it: either no text at all
    // or none naming the host.
    view.setSource(QUrl(QStringLiteral("http://example.invalid/")));
    EXPECT_TRUE(view.toPlainText().isEmpty() || !view.toPlainText().contains(QStringLiteral("example")));
}

TEST_F(AlertTest, PhotoLibraryHandsOverTheCentredSquareAndTheCameraTellsWhenMissing)
{
    QTemporaryDir dir;
    // 300×100 red with columns 100 to 199 blue, so the centred 100×100 square is entirely blue and
    // an off-centre crop would catch red.
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            wide.setPixelColor(x, y, Qt::blue);
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(path));

    QWidget screen;
    QImage picked;
    ASSERT_NE(
        PhotoPicker::pick(&screen, PhotoPicker::Source::PhotoLibrary, [&](const QImage& i) { picked = i; }), nullptr);
    QFileDialog* dialog = PhotoPicker::openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->selectFile(path);
    // Accepted through the QDialog base, as a user's OK would; picked is filled by the time
    // accept() returns, with no event loop run.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_FALSE(picked.isNull());
    EXPECT_EQ(picked.size(), QSize(100, 100));
    // The crop's centre pixel is blue, so the square came from the middle of the wide image.
    EXPECT_EQ(picked.pixelColor(50, 50), QColor(Qt::blue));

    // A 2000×1000 source comes out with both sides equal to kMaxSide, so the side of the square is
    // capped.
    const QImage big = PhotoPicker::squareCrop(QImage(2000, 1000, QImage::Format_RGB32));
    EXPECT_EQ(big.size(), QSize(PhotoPicker::kMaxSide, PhotoPicker::kMaxSide));

    // Only on a machine without a camera: pick refuses, and the toast history then holds just the
    // no-camera message.
    if (!PhotoPicker::isCameraAvailable()) {
        EXPECT_EQ(PhotoPicker::pick(&screen, PhotoPicker::Source::Camera, [](const QImage&) {}), nullptr);
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { PhotoPicker::kNoCameraMessage });
    }
}

TEST_F(AlertTest, PhotoLibraryOpensOverTheWindowWithoutBlockingAndClosesWithItsScreen)
{
    QWidget window;
    window.setFixedSize(320, 568);
    window.move(200, 20);
    window.show();
    // The screen sits under a 44-pixel bar, so its centre is 22 pixels below the window's; the
    // centring checks therefore prove the dialog is centred on the window, not on the screen that
    // asked.
    auto* screen = new QWidget(&window);
    screen->setGeometry(0, 44, 320, 524);
    screen->show();

    struct Case {
        const char* what;
        QWidget* parent;
    };
    // Three ways to name who asks; in all of them the dialog must end up parented to the top-level
    // window.
    for (const Case& c : { Case { "a screen in the window", screen }, Case { "the window", &window },
             Case { "no parent: the key window", nullptr } }) {
        SCOPED_TRACE(c.what);
        PhotoPicker::pick(c.parent, PhotoPicker::Source::PhotoLibrary, [](const QImage&) {});
        // pick() has returned: no nested loop ran.
        QFileDialog* dialog = PhotoPicker::openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->parentWidget(), &window);
        // Centred: as much of it past the window on the left as on the right.
        EXPECT_EQ(dialog->geometry().center(), window.geometry().center());
        // Equal overhang left and right keeps a dialog wider than the window straddling it evenly.
        EXPECT_EQ(window.geometry().left() - dialog->geometry().left(),
            dialog->geometry().right() - window.geometry().right());
        EXPECT_EQ(dialog->height(), window.height());
        // Here at most 320 × 5 / 4 = 400 pixels wide.
        EXPECT_LE(dialog->width(), window.width() * 5 / 4);
        // The file-type box shows its choice whole.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // The style's edit-field rect is the room the combo box gives its text; the current
        // filter's text advance must fit in that width.
        QStyleOptionComboBox box;
        box.initFrom(types);
        const QRect field
            = types->style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, types);
        EXPECT_LE(types->fontMetrics().horizontalAdvance(types->currentText()), field.width())
            << types->currentText().toStdString();
        dialog->reject();
        // The rejected dialog's deferred deletion is run here, so each case starts with the
        // previous dialog gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A window at the screen's edge: the dialog stays whole on the screen,
    // and as it is no wider than the window, centred on it all the same.
    window.move(window.screen()->availableGeometry().topLeft());
    PhotoPicker::pick(screen, PhotoPicker::Source::PhotoLibrary, [](const QImage&) {});
    // Contained in the available area: the dialog is kept on the screen even though the window
    // touches its top-left corner.
    EXPECT_TRUE(window.screen()->availableGeometry().contains(PhotoPicker::openDialog()->geometry()));
    EXPECT_TRUE(PhotoPicker::openDialog()->geometry().contains(window.geometry().center()));
    EXPECT_EQ(PhotoPicker::openDialog()->geometry().center(), window.geometry().center());
    PhotoPicker::openDialog()->reject();

    PhotoPicker::pick(screen, PhotoPicker::Source::PhotoLibrary, [](const QImage&) {});
    QPointer<QFileDialog> dialog = PhotoPicker::openDialog();
    // Deleting the screen that asked closes the dialog or deletes it, in which case the QPointer
    // is null.
    delete screen;
    EXPECT_TRUE(!dialog || !dialog->isVisible());
}

TEST_F(AlertTest, ThePhotoChooserAndTheAlertsOfAScreenCloseUnansweredWhenItLeavesTheWindow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(QImage(40, 40, QImage::Format_RGB32).save(path));
    QWidget window;
    window.setFixedSize(320, 568);
    window.show();

    // A section holding a screen, as the root container and its navigation do.
    struct Case {
        const char* what;
        std::function<void(QWidget* section, QWidget* screen)> leave;
    };
    // Four ways the screen leaves: its section hidden, itself hidden, the section deleted, itself
    // deleted; in each the dialog and alert must close without answering.
    const Case cases[] = {
        { "its section is hidden (another section shown)", [](QWidget* section, QWidget*) { section->hide(); } },
        { "it is hidden (a screen shown over it)", [](QWidget*, QWidget* screen) { screen->hide(); } },
        { "the window's root goes", [](QWidget* section, QWidget*) { delete section; } },
        { "it goes", [](QWidget*, QWidget* screen) { delete screen; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh section and screen each pass, so a case that deletes them leaves nothing for the
        // next.
        auto* section = new QWidget(&window);
        section->setGeometry(window.rect());
        auto* screen = new QWidget(section);
        screen->setGeometry(section->rect());
        auto* helper = new QObject(screen); // the alert's context: an object of the screen
        section->show();

        int answers = 0;
        ASSERT_NE(
            PhotoPicker::pick(screen, PhotoPicker::Source::PhotoLibrary, [&](const QImage&) { ++answers; }), nullptr);
        QPointer<QFileDialog> dialog = PhotoPicker::openDialog();
        ASSERT_NE(dialog, nullptr);
        // The alert's context is helper, an object under the screen, so the alert has to trace it
        // up to the screen to know when that screen leaves.
        QPointer<AlertView> alert = AlertView::show(
            helper, QStringLiteral("提示"), QStringLiteral("确定要上传这张照片吗"), 6000, [&](int) { ++answers; });

        // Taken before leave() runs, since two cases delete the section or the screen and the raw
        // pointers then dangle.
        const QPointer<QWidget> sectionGuard(section);
        const QPointer<QWidget> screenGuard(screen);
        c.leave(section, screen);
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        EXPECT_TRUE(!alert || !alert->isVisible());
        EXPECT_TRUE(AlertView::openAlerts().isEmpty());
        // A choice can no longer come back, nor an answer.
        if (dialog) {
            // A dialog that survives hidden is given a file and accepted anyway; answers staying 0
            // shows no image is delivered.
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog.data())->accept();
        }
        // Likewise a hidden alert that still exists is clicked, and must not call back.
        if (alert)
            alert->clickButton(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(answers, 0);
        EXPECT_TRUE(dialog.isNull());
        EXPECT_TRUE(alert.isNull());
        // From a screen out of the window nothing opens.
        if (screenGuard) {
            // An empty callback is enough here: pick returns null from a screen no longer shown,
            // before any callback could matter.
            EXPECT_EQ(PhotoPicker::pick(screenGuard, PhotoPicker::Source::PhotoLibrary, {}), nullptr);
            EXPECT_TRUE(!PhotoPicker::openDialog() || !PhotoPicker::openDialog()->isVisible());
        }
        // Deletes the section if a case has not; data() is null when it is already gone, and
        // deleting null does nothing.
        delete sectionGuard.data();
    }
}

TEST_F(AlertTest, ThePhotoChooserLooksTheSameWhateverQtsSharedFileDialogSettingsHold)
{
    // Lives for the whole test, so every QSettings and file dialog below reads and writes the
    // private folder.
    PrivateConfig config;
    // The private folder lies outside home, so the pictures folder and home are distinct start
    // folders for the two cases.
    ASSERT_FALSE(config.path().startsWith(QDir::homePath() + QLatin1Char('/')));
    const QDir home = QDir::home();
    ASSERT_TRUE(QDir(config.path()).mkdir(QStringLiteral("照片")));
    const QString pictures = QDir(config.path()).filePath(QStringLiteral("照片"));
    {
        QFile dirs(QDir(config.path()).filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        // The XDG pictures entry names the private folder, which the chooser is then expected to
        // open in.
        dirs.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
    }

    // What another Qt program, or an earlier run, left: folders since
    // deleted among the recent places, another folder in the sidebar and
    // as the last one, a sidebar too narrow for its names, the details
    // sorted by size with columns hidden.
    QStringList gone;
    // Each QTemporaryDir deletes its folder when its pass ends, leaving only the URL: a history of
    // places that no longer exist.
    for (int i = 0; i < 3; ++i) {
        QTemporaryDir folder(QDir(config.path()).filePath(QStringLiteral("assessor-tests-XXXXXX")));
        gone << QUrl::fromLocalFile(folder.path()).toString();
    }
    QTemporaryDir elsewhere;
    const QString elsewhereUrl = QUrl::fromLocalFile(elsewhere.path()).toString();
    QByteArray header;
    {
        // A throwaway non-native dialog supplies a genuine header state with columns 2 and 3
        // hidden, sorted by column 1 descending; the chooser must undo all of it.
        QFileDialog earlier;
        earlier.setOption(QFileDialog::DontUseNativeDialog);
        QHeaderView* columns = earlier.findChild<QTreeView*>(QStringLiteral("treeView"))->header();
        columns->hideSection(2);
        columns->hideSection(3);
        columns->setSortIndicator(1, Qt::DescendingOrder);
        header = columns->saveState();
    }
    // Written again before each dialog: a dialog leaves its own state as it goes.
    const auto leaveHostileState = [&] {
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.beginGroup(QStringLiteral("FileDialog"));
        qt.setValue(QStringLiteral("history"), gone);
        qt.setValue(QStringLiteral("lastVisited"), elsewhereUrl);
        qt.setValue(QStringLiteral("qtVersion"), QStringLiteral(QT_VERSION_STR));
        qt.setValue(QStringLiteral("shortcuts"), QStringList { elsewhereUrl });
        qt.setValue(QStringLiteral("sidebarWidth"), 24);
        qt.setValue(QStringLiteral("treeViewHeader"), header);
        qt.setValue(QStringLiteral("viewMode"), QStringLiteral("Detail"));
        qt.endGroup();
        qt.sync();
        return qt.status() == QSettings::NoError;
    };
    // A bare dialog takes it on.
    ASSERT_TRUE(leaveHostileState());
    {
        // A plain dialog does take on the planted view mode, sidebar and hidden column, proving
        // the chooser's different look comes from its own setup.
        QFileDialog bare;
        bare.setOption(QFileDialog::DontUseNativeDialog);
        ASSERT_EQ(bare.viewMode(), QFileDialog::Detail);
        ASSERT_EQ(bare.sidebarUrls(), QList<QUrl> { QUrl(elsewhereUrl) });
        ASSERT_TRUE(bare.findChild<QTreeView*>(QStringLiteral("treeView"))->header()->isSectionHidden(2));
    }

    QWidget window;
    window.setFixedSize(320, 568);
    window.move(200, 20);
    window.show();
    struct Case {
        const char* what;
        bool picturesFolder;
        QString start;
    };
    // With the pictures folder present the chooser starts there; the second case deletes it and
    // expects home.
    for (const Case& c : { Case { "a pictures folder", true, pictures }, Case { "none: home", false, home.path() } }) {
        SCOPED_TRACE(c.what);
        if (!c.picturesFolder) {
            ASSERT_TRUE(QDir(pictures).removeRecursively());
        }
        ASSERT_TRUE(leaveHostileState());
        ASSERT_NE(PhotoPicker::pick(&window, PhotoPicker::Source::PhotoLibrary, [](const QImage&) {}), nullptr);
        QFileDialog* dialog = PhotoPicker::openDialog();
        ASSERT_NE(dialog, nullptr);

        EXPECT_EQ(dialog->directory().absolutePath(), QDir(c.start).absolutePath());
        EXPECT_EQ(dialog->viewMode(), QFileDialog::List);
        // No recent places: the history is at most the folder shown.
        for (const QString& place : dialog->history())
            EXPECT_EQ(QDir(place).absolutePath(), QDir(c.start).absolutePath()) << place.toStdString();
        // The sidebar holds the computer and home, each name whole.
        const QList<QUrl> places = dialog->sidebarUrls();
        EXPECT_TRUE(places.contains(QUrl::fromLocalFile(home.path())));
        // Three places with a pictures folder, two without it.
        EXPECT_EQ(places.size(), c.picturesFolder ? 3 : 2);
        EXPECT_FALSE(places.contains(QUrl(elsewhereUrl)));
        auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(sidebar, nullptr);
        ASSERT_EQ(sidebar->model()->rowCount(), places.size());
        for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
            const QModelIndex place = sidebar->model()->index(row, 0);
            // Each place's name must need no more width than the sidebar's viewport gives,
            // although the planted width is 24 pixels.
            EXPECT_GE(sidebar->viewport()->width(), sidebar->sizeHintForIndex(place).width())
                << place.data().toString().toStdString();
        }
        // Every column of the details, sorted by name A to Z.
        QHeaderView* columns = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))->header();
        // No column hidden, against the planted state that hid columns 2 and 3.
        for (int column = 0; column < columns->count(); ++column)
            EXPECT_FALSE(columns->isSectionHidden(column)) << column;
        // Sorted by column 0, the name, ascending, not the planted column 1 descending.
        EXPECT_EQ(columns->sortIndicatorSection(), 0);
        EXPECT_EQ(columns->sortIndicatorOrder(), Qt::AscendingOrder);
        // Centred on the window, whole on the screen.
        EXPECT_EQ(dialog->geometry().center(), window.geometry().center());
        EXPECT_TRUE(window.screen()->availableGeometry().contains(dialog->geometry()));

        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AlertTest, AlertIsACardCentredOnADimmedBackdropInsideTheWindowAndItsMessageShowsWhole)
{
    QWidget window;
    window.setFixedSize(320, 568);
    window.show();
    const QString message
        = QStringLiteral("是否确认取消任务，取消后，您将不能获得任何报酬！这段说明足够长，要折成好几行才能放下。");
    AlertView* alert = AlertView::show(&window, QStringLiteral("提示"), message, 7, {});
    ASSERT_EQ(alert->parentWidget(), &window);
    // The alert covers the whole window, acting as the backdrop.
    EXPECT_EQ(alert->geometry(), window.rect());
    // The backdrop dims what lies under it.
    const QImage shot = window.grab().toImage();
    const QColor corner = shot.pixelColor(5, 5);
    EXPECT_LT(corner.lightness(), 200);
    const QRect card = alert->card()->geometry();
    EXPECT_EQ(card.width(), AlertView::kCardWidth);
    // Within one pixel of 160, 284 for this window, leaving room for integer rounding of odd
    // sizes.
    EXPECT_NEAR(card.center().x(), window.width() / 2, 1);
    EXPECT_NEAR(card.center().y(), window.height() / 2, 1);
    // Every line of the message shows, inside the card, above the buttons.
    QLabel* text = alert->messageLabel();
    EXPECT_TRUE(text->wordWrap());
    // At least the height the wrapped text needs at the label's width, so no line is clipped.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    // Taller than two lines, which shows the long message really wraps.
    EXPECT_GT(text->height(), text->fontMetrics().height() * 2);
    EXPECT_LE(text->geometry().bottom(), alert->button(0)->geometry().top());
    EXPECT_TRUE(alert->card()->rect().contains(alert->button(1)->geometry()));

    // A tap on the backdrop does not reach the screen and does not close the alert.
    auto* under = new QPushButton(&window);
    // A button lies under the backdrop in the top-left corner; the alert is then raised back over
    // it, as a screen's own widget would lie.
    under->setGeometry(0, 0, 100, 40);
    under->show();
    alert->raise();
    int underClicks = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++underClicks; });
    // 20, 20 falls on the button and outside the card, so only the backdrop can stop the click.
    tapAt(&window, QPoint(20, 20));
    EXPECT_EQ(underClicks, 0);
    EXPECT_EQ(AlertView::lastOpenAlert(), alert);
    alert->button(0)->click();
}

TEST_F(AlertTest, MenuOpensInsideTheWindowUnderItsButtonAndATapOutsideClosesIt)
{
    QWidget window;
    window.setFixedSize(320, 568);
    window.show();
    const QList<PopupMenuItem> items { { QStringLiteral("个人中心"), {}, {} }, { QStringLiteral("我的账户"), {}, {} },
        { QStringLiteral("微信订阅号"), {}, {} } };
    // The bar's menu button at the right edge, as the root container anchors it.
    QMenu* menu = PopupMenu::showMenuInView(&window, QRect(270, 0, 60, 64), items);
    ASSERT_NE(menu, nullptr);
    // The menu's window() is the app window, so it is shown as a widget inside it rather than as a
    // separate top-level popup.
    EXPECT_EQ(menu->window(), &window);
    EXPECT_TRUE(menu->isVisible());
    const QRect shown(menu->mapTo(&window, QPoint()), menu->size());
    EXPECT_TRUE(window.rect().contains(shown));
    // Opens right under the anchor, whose bottom edge is at y 64.
    EXPECT_EQ(shown.top(), 64);
    EXPECT_GE(shown.right(), 270);
    // QFontInfo reports the font actually resolved, checked against kFontPixels.
    EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), PopupMenu::kFontPixels);

    // The menu goes with its backdrop: watched, not touched, once tapped away.
    const QPointer<QMenu> shownMenu(menu);
    // A tap well away from the menu falls on the backdrop, which closes the menu.
    tapAt(&window, QPoint(20, 400));
    EXPECT_FALSE(menu->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shownMenu.isNull());
    // The backdrop is removed together with the menu.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("popupMenuBackdrop")), nullptr);
}

TEST_F(AlertTest, OverlaysFollowTheWindowThroughAResizeAndLetItGoOnceClosed)
{
    QWidget window;
    window.resize(320, 568);
    window.show();
    AlertView* alert = AlertView::show(&window, QStringLiteral("提示"), QStringLiteral("确定吗"), 1, {});
    ShareSheet* sheet = ShareSheet::open(&window, QStringLiteral("分享"), QStringLiteral("内容"),
        { { QStringLiteral("a"), QStringLiteral("微信"), {} } }, {});
    QMenu* menu = PopupMenu::showMenuInView(&window, QRect(50, 150, 220, 64), { { QStringLiteral("拍照"), {}, {} } });
    // The backdrop, found by object name, is the overlay that covers the window for the menu.
    auto* backdrop = window.findChild<QWidget*>(QStringLiteral("popupMenuBackdrop"));
    ASSERT_TRUE(alert && sheet && menu && backdrop);

    // One larger and one smaller size, so following the window both ways is checked.
    for (const QSize size : { QSize(400, 700), QSize(300, 480) }) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(window.size(), size);
        for (QWidget* overlay : { static_cast<QWidget*>(alert), static_cast<QWidget*>(sheet), backdrop })
            EXPECT_EQ(overlay->geometry(), window.rect()) << overlay->objectName().toStdString();
        // Laid out again for the new size, not just stretched.
        EXPECT_NEAR(alert->card()->geometry().center().y(), size.height() / 2, 1);
        // A rect's bottom() is y + height − 1, so a panel flush with a 700-pixel bottom edge has
        // bottom 699.
        EXPECT_EQ(sheet->panel()->geometry().bottom(), size.height() - 1);
        EXPECT_EQ(sheet->panel()->width(), size.width());
    }

    alert->button(0)->click();
    sheet->cancel();
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<AlertView*>().isEmpty());
    EXPECT_TRUE(window.findChildren<ShareSheet*>().isEmpty());
    // Gone overlays watch the window no more.
    window.resize(320, 568);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(320, 568));
}

TEST_F(AlertTest, ToastsShowAboveEverythingOnceEachAndAFewAtMost)
{
    QWidget window;
    window.setFixedSize(320, 568);
    window.show();
    // The active window, so the toast bubble is placed inside it.
    window.activateWindow();
    ToastCenter& toasts = ToastCenter::instance();
    toasts.showToast(QStringLiteral("亲,网络不给力哦！"));
    ASSERT_NE(toasts.bubble(), nullptr);
    QWidget* host = toasts.bubble()->parentWidget();
    // What comes later in the window (an alert, a screen's rows) goes under the toast.
    AlertView* alert = AlertView::show(nullptr, QStringLiteral("提示"), QString(), 1, {});
    auto* rows = new QWidget(host);
    rows->setGeometry(host->rect());
    rows->show();
    QCoreApplication::processEvents();
    // Children are kept in stacking order, the front-most last.
    EXPECT_EQ(host->children().last(), toasts.bubble());

    // The same text again, showing or waiting, is not queued again.
    for (int i = 0; i < 20; ++i)
        toasts.showToast(QStringLiteral("亲,网络不给力哦！"));
    // Twenty sends of the text already showing leave the queue empty.
    EXPECT_EQ(toasts.queued(), 0);
    // A burst of distinct texts keeps only the newest few.
    for (int i = 0; i < 20; ++i)
        toasts.showToast(QStringLiteral("失败 %1").arg(i));
    // Twenty distinct texts leave only the newest three waiting, and sending the newest again adds
    // no duplicate.
    toasts.showToast(QStringLiteral("失败 19"));
    EXPECT_EQ(toasts.queue(),
        (QStringList { QStringLiteral("失败 17"), QStringLiteral("失败 18"), QStringLiteral("失败 19") }));
    // Enough time for the showing toast and a full queue, each lasting kDurationMs, to run out.
    advance(ToastCenter::kDurationMs * (ToastCenter::kMaxQueued + 1));
    EXPECT_EQ(toasts.bubble(), nullptr);
    EXPECT_EQ(toasts.current(), QString());
    // Closes the alert opened above, so it does not outlive the test.
    alert->button(0)->click();
}

TEST_F(AlertTest, LongTextsAreCutToTheirStartBeforeAnythingLaysThemOut)
{
    const QString ellipsis(QChar(ShortText::kEllipsis));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair
    // What a reader sees as one character, of several code points.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3");
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    const QString family
        = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString accented = QStringLiteral("e\u0301\u0300");
    struct Case {
        const char* what;
        QString text;
        QString shown; // 2 lines of 4
    };
    // Places are counted in UTF-16 code units, as the size checks further down bear out. In "one
    // over" nine units exceed 8 places, so seven stay and the ellipsis takes the last place. In "a
    // pair not halved" six characters and a two-unit pair fill all 8 places with none left for the
    // ellipsis, so the pair goes whole. In "a flag that fits" four units plus four units fill 8
    // exactly, so nothing is cut.
    const Case cases[] = {
        { "empty", QString(), QString() },
        { "short", QStringLiteral("失败"), QStringLiteral("失败") },
        { "filling every place", QStringLiteral("一二三四五六七八"), QStringLiteral("一二三四五六七八") },
        { "one over", QStringLiteral("一二三四五六七八九"), QStringLiteral("一二三四五六七") + ellipsis },
        { "lines ended early", QStringLiteral("一\n二\n三"), QStringLiteral("一\n二") + ellipsis },
        { "two lines ended early", QStringLiteral("一\n二"), QStringLiteral("一\n二") },
        { "a pair not halved", QStringLiteral("一二三四五六") + emoji + QStringLiteral("八九"),
            QStringLiteral("一二三四五六") + ellipsis },
        { "a full line ended by a break", QStringLiteral("一二三四\n五六七八"), QStringLiteral("一二三四\n五六七八") },
        { "a full line, a break, one over", QStringLiteral("一二三四\n五六七八九"),
            QStringLiteral("一二三四\n五六七") + ellipsis },
        { "CR LF ending a full line", QStringLiteral("一二三四\r\n五六七八"), QStringLiteral("一二三四\r\n五六七八") },
        { "CR LF ending lines early", QStringLiteral("一\r\n二\r\n三"), QStringLiteral("一\r\n二") + ellipsis },
        { "a flag whole", QStringLiteral("一二三四五") + flag + QStringLiteral("八"),
            QStringLiteral("一二三四五") + ellipsis },
        { "a skin tone with its emoji", QStringLiteral("一二三四五") + thumb + QStringLiteral("八"),
            QStringLiteral("一二三四五") + ellipsis },
        { "a family whole", QStringLiteral("一") + family, QStringLiteral("一") + ellipsis },
        { "accents with their letter", QStringLiteral("一二三四五") + accented + QStringLiteral("八"),
            QStringLiteral("一二三四五") + ellipsis },
        { "a flag that fits", QStringLiteral("一二三四") + flag, QStringLiteral("一二三四") + flag },
        // A label moves a tab on to a stop far wider than one place.
        { "tabs as spaces", QStringLiteral("一\t二\t三"), QStringLiteral("一 二 三") },
        { "tabs as spaces, cut", QStringLiteral("一\t二三四\t五六七"), QStringLiteral("一 二三四 五") + ellipsis },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is cut to 2 lines of 4 places.
        EXPECT_EQ(ShortText::cut(c.text, 2, 4), c.shown);
    }

    QWidget window;
    window.setFixedSize(320, 568);
    window.show();
    window.activateWindow();
    // Megabytes: the toast, its queue and its history hold what the bubble shows.
    const QString huge = QStringLiteral("服务器的消息").repeated(1'000'000);
    ToastCenter& toasts = ToastCenter::instance();
    // A first toast takes the bubble, so the huge one waits in the queue, where its stored form
    // can be checked.
    toasts.showToast(QStringLiteral("先来的"));
    toasts.showToast(huge);
    ASSERT_EQ(toasts.queue().size(), 1);
    const QString bubbled = toasts.queue().first();
    // Exactly kMaxLines × kCharsPerLine units: an unbroken run fills every place, the last one
    // being the ellipsis.
    EXPECT_EQ(bubbled.size(), ToastCenter::kMaxLines * ToastCenter::kCharsPerLine);
    // chopped(1) drops the ellipsis; what remains is the start of the text.
    EXPECT_TRUE(huge.startsWith(bubbled.chopped(1)));
    EXPECT_EQ(toasts.history().last(), bubbled);
    // After one duration the first toast ends and the queued text moves into the bubble.
    advance(ToastCenter::kDurationMs);
    ASSERT_NE(toasts.bubble(), nullptr);
    EXPECT_EQ(toasts.bubble()->text(), bubbled);
    // The huge text as both title and message is cut to each label's own limits.
    AlertView* alert = AlertView::show(nullptr, huge, huge, 1, {});
    EXPECT_EQ(alert->titleLabel()->text().size(), AlertView::kTitleLines * AlertView::kTitleCharsPerLine);
    EXPECT_EQ(alert->messageLabel()->text().size(), AlertView::kMessageLines * AlertView::kMessageCharsPerLine);
    EXPECT_TRUE(huge.startsWith(alert->messageLabel()->text().chopped(1)));
    alert->button(0)->click();
    // Nor does the history grow without end where nothing clears it.
    for (int i = 0; i < ToastCenter::kMaxHistory; ++i)
        toasts.showToast(QStringLiteral("第%1条").arg(i));
    // kMaxHistory new toasts push out everything earlier, leaving exactly these, oldest first.
    EXPECT_EQ(toasts.history().size(), ToastCenter::kMaxHistory);
    EXPECT_EQ(toasts.history().first(), QStringLiteral("第0条"));

    // What they keep shows whole inside the window: the widest characters,
    // and as many lines as allowed, each as wide as a line holds.
    const auto lines = [](int count, int perLine) {
        // count lines of perLine full-width Ｗ joined by newlines; full-width forms are among the
        // widest characters a font draws.
        return QStringList(count, QStringLiteral("Ｗ").repeated(perLine)).join(QLatin1Char('\n'));
    };
    // Full lines ended by line breaks take no more lines than they fill.
    const QString fullLines = lines(ToastCenter::kMaxLines, ToastCenter::kCharsPerLine);
    // A break right after a full line starts no extra line, so kMaxLines full lines come back
    // unchanged.
    EXPECT_EQ(ShortText::cut(fullLines, ToastCenter::kMaxLines, ToastCenter::kCharsPerLine), fullLines);
    // An unbroken run that gets cut, lines one place short, and full lines.
    for (const QString& text : { QStringLiteral("Ｗ").repeated(1000),
             lines(ToastCenter::kMaxLines, ToastCenter::kCharsPerLine - 1), fullLines }) {
        toasts.clearHistory();
        toasts.showToast(text);
        QLabel* bubble = toasts.bubble();
        ASSERT_NE(bubble, nullptr);
        // On failure the bubble's bottom edge is printed, since that is where overflow would show.
        EXPECT_TRUE(window.rect().contains(bubble->geometry())) << bubble->geometry().bottom();
        EXPECT_GE(bubble->height(), bubble->heightForWidth(bubble->width()));
        // Only the texts with breaks are within the limits and shown unchanged; the unbroken run
        // is cut, so its text differs.
        if (text.contains(QLatin1Char('\n'))) {
            EXPECT_EQ(bubble->text(), text);
        }
    }
    // full 0 gives lines one place short, full 1 gives full lines; both must show unchanged in
    // title and message.
    for (const int full : { 0, 1 }) {
        const QString title = lines(AlertView::kTitleLines, AlertView::kTitleCharsPerLine - 1 + full);
        const QString message = lines(AlertView::kMessageLines, AlertView::kMessageCharsPerLine - 1 + full);
        EXPECT_EQ(ShortText::cut(message, AlertView::kMessageLines, AlertView::kMessageCharsPerLine), message);
        for (const QString& text : { QStringLiteral("Ｗ").repeated(1000), message }) {
            AlertView* shown = AlertView::show(nullptr, title, text, 1, {});
            EXPECT_EQ(shown->titleLabel()->text(), title);
            // The card must stay inside the alert, which covers the window, so nothing runs off
            // it.
            EXPECT_TRUE(shown->rect().contains(shown->card()->geometry())) << shown->card()->geometry().bottom();
            for (QLabel* label : { shown->titleLabel(), shown->messageLabel() })
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            shown->button(0)->click();
        }
    }
}

TEST_F(AlertTest, ALineKeepsRoomForWhatFollowsItWhateverItsCharactersWidths)
{
    QFont font;
    // A fixed pixel size, so the widths measured below do not depend on the default font.
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    // Appended whole after the text, cut or not.
    const QString state = QStringLiteral("(待审核)");
    const QString ellipsis(QChar(ShortText::kEllipsis));
    // Megabytes of characters as wide as a Chinese one, narrower, wider (a
    // dash three wide), of two code units, and tabs.
    for (const QString& filler : { QStringLiteral("公"), QStringLiteral("8"), QStringLiteral("W"),
             QStringLiteral("\u2e3b"), QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("\t") }) {
        SCOPED_TRACE(filler.toStdString());
        const QString text = QStringLiteral("安达") + filler.repeated(1'000'000);
        const QString shown = ShortText::fit(text, metrics, 205, state);
        // Besides fitting 205 pixels, the result holds at most 205 code units.
        ASSERT_LE(shown.size(), 205);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("安达"))) << shown.toStdString();
        // The ellipsis comes right before the suffix, not after it.
        EXPECT_TRUE(shown.endsWith(ellipsis + state)) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), 205) << shown.toStdString();
    }
    struct Case {
        const char* what;
        QString text;
        int width;
        QString shown;
    };
    const Case cases[] = {
        { "a name that fits", QStringLiteral("北京安达公估"), 205, QStringLiteral("北京安达公估") + state },
        { "nothing", QString(), 205, state },
        // Digits are narrower than the places a Chinese character counts.
        { "a number that fits", QStringLiteral("1234567"), metrics.horizontalAdvance(QStringLiteral("1234567")),
            QStringLiteral("1234567") + state },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width allowed is the text's own width plus the suffix's, so a text that exactly fits
        // is kept whole with no ellipsis.
        EXPECT_EQ(ShortText::fit(c.text, metrics, c.width + metrics.horizontalAdvance(state), state), c.shown);
    }
}

TEST_F(AlertTest, AWordTooLongForALineShowsItsStartBrokenAnywhereAndWordsStillWrapWhole)
{
    QWidget window;
    window.setFixedSize(320, 568);
    window.show();
    window.activateWindow();
    // No place to break in an id; an address breaks after its slashes only.
    const QString id = QStringLiteral("ID") + QStringLiteral("7F3A9C2BE41D").repeated(8);
    // 10 × 14 = 140 characters after the last slash, none of them a slash.
    const QString address = QStringLiteral("https://zt.example.com/") + QStringLiteral("c1a2i3m4s5").repeated(14);
    // Few enough words that nothing is cut.
    const auto words = [](int pairs) { return QStringLiteral("retry later ").repeated(pairs).trimmed(); };
    // Every line of `label` inside it, the first one the start of `text`.
    const auto showsItsStart = [](QLabel* label, const QString& text) {
        // Only ShortTextLabel gives its lines as broken; a plain QLabel fails the test here.
        auto* wrapping = qobject_cast<ShortTextLabel*>(label);
        ASSERT_NE(wrapping, nullptr);
        const QStringList lines = wrapping->lines();
        ASSERT_GT(lines.size(), 1);
        // The lines joined with nothing give back the label's text, so breaking adds no
        // characters, not even line breaks.
        EXPECT_EQ(lines.join(QString()), label->text());
        EXPECT_TRUE(text.startsWith(lines.first())) << lines.first().toStdString();
        const QFontMetrics metrics(label->font());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    };
    // A text with spaces breaks at them only.
    const auto wrapsWholeWords = [](QLabel* label) {
        auto* wrapping = qobject_cast<ShortTextLabel*>(label);
        ASSERT_NE(wrapping, nullptr);
        const QStringList lines = wrapping->lines();
        ASSERT_GT(lines.size(), 1);
        for (const QString& line : lines) {
            // Every word on every line is a whole "retry" or "later"; a word split across lines
            // would show up as a fragment.
            for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_TRUE(word == QStringLiteral("retry") || word == QStringLiteral("later")) << line.toStdString();
        }
    };

    ToastCenter& toasts = ToastCenter::instance();
    for (const QString& text : { id, address }) {
        toasts.clearHistory();
        toasts.showToast(text);
        // Found by object name inside the window, where the bubble lives.
        auto* bubble = window.findChild<QLabel*>(QStringLiteral("toast"));
        ASSERT_NE(bubble, nullptr);
        ASSERT_TRUE(bubble->isVisible());
        showsItsStart(bubble, text);
        EXPECT_TRUE(window.rect().contains(bubble->geometry()));
    }
    toasts.clearHistory();
    toasts.showToast(words(8));
    wrapsWholeWords(window.findChild<QLabel*>(QStringLiteral("toast")));
    toasts.clearHistory();

    for (const QString& text : { id, address }) {
        AlertView::show(&window, text, text, 1, {});
        // Finds the alert just opened; the previous pass's alert was deleted by the flush at that
        // pass's end.
        AlertView* alert = window.findChild<AlertView*>(QStringLiteral("alertView"));
        ASSERT_NE(alert, nullptr);
        QWidget* card = alert->findChild<QWidget*>(QStringLiteral("alertCard"));
        for (const char* name : { "alertTitle", "alertMessage" }) {
            SCOPED_TRACE(name);
            auto* label = alert->findChild<QLabel*>(QLatin1String(name));
            ASSERT_NE(label, nullptr);
            showsItsStart(label, text);
            EXPECT_TRUE(card->rect().contains(label->geometry()));
        }
        alert->button(0)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Three word pairs as the title, eight as the message.
    AlertView* alert = AlertView::show(&window, words(3), words(8), 1, {});
    wrapsWholeWords(alert->findChild<QLabel*>(QStringLiteral("alertTitle")));
    wrapsWholeWords(alert->findChild<QLabel*>(QStringLiteral("alertMessage")));
    alert->button(0)->click();
}

TEST_F(AlertTest, AnAlertForAScreenThatHasLeftTheWindowOpensNothing)
{
    QWidget window;
    window.setFixedSize(320, 568);
    window.show();
    struct Case {
        const char* what;
        std::function<void(QWidget* root, QWidget* screen)> leave;
        bool rootIsContext;
    };
    // As the root is switched: hidden, then unparented, so it is no longer in the window at all.
    const auto letGo = [](QWidget* root, QWidget*) {
        root->hide();
        root->setParent(nullptr);
    };
    // The last two cases both let the root go; they differ only in whether the context hangs off
    // the root or off the screen.
    const Case cases[] = {
        { "a screen pushed over it", [](QWidget*, QWidget* screen) { screen->hide(); }, false },
        { "another section shown", [](QWidget* root, QWidget*) { root->hide(); }, false },
        // As the window's root is switched: hidden, let go of, deleted later.
        { "its root switched", letGo, false },
        { "the root itself switched", letGo, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* root = new QWidget(&window);
        root->setGeometry(window.rect());
        auto* screen = new QWidget(root);
        screen->setGeometry(root->rect());
        // The context sits under the root or under the screen, as the case says.
        auto* helper = new QObject(c.rootIsContext ? root : screen); // the reply's receiver
        root->show();
        c.leave(root, screen);

        int answers = 0;
        // show() returns null when its context's widget has left the window, and the callback is
        // not called.
        EXPECT_EQ(
            AlertView::show(helper, QStringLiteral("提示"), QStringLiteral("取消成功"), 2000, [&](int) { ++answers; }),
            nullptr);
        EXPECT_TRUE(AlertView::openAlerts().isEmpty());
        // Nothing half-built is left in the window either.
        EXPECT_TRUE(window.findChildren<AlertView*>().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(answers, 0);
        // The root goes each pass; after letGo it has no parent, so the window's own destruction
        // would not delete it.
        delete root;
    }
    // A window not shown yet and its screens (built before it shows), and a
    // screen in the window, still open theirs.
    QWidget unshown;
    // A window never shown and a child of it: not shown yet counts differently from having left,
    // so both still get their alert.
    auto* early = new QWidget(&unshown);
    for (QObject* context : { static_cast<QObject*>(&unshown), static_cast<QObject*>(early) }) {
        AlertView* alert = AlertView::show(context, QStringLiteral("提示"), QString(), 1, {});
        ASSERT_NE(alert, nullptr);
        alert->button(0)->click();
    }
    // A screen that is shown in the window is the ordinary case and opens normally.
    auto* screen = new QWidget(&window);
    screen->show();
    AlertView* shown = AlertView::show(screen, QStringLiteral("提示"), QString(), 1, {});
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->button(0)->click();
}

TEST_F(AlertTest, ThePhotoChooserAnAlertAndAMenuOfAScreenStayWhileItsWindowIsMinimised)
{
    // makeAppWindow's window has a layout, into which the screen is added below.
    std::unique_ptr<QWidget> window(WindowHost::makeAppWindow());
    window->show();
    auto* screen = new QWidget;
    window->layout()->addWidget(screen);
    screen->show();
    auto* helper = new QObject(screen);

    int answers = 0;
    ASSERT_NE(PhotoPicker::pick(screen, PhotoPicker::Source::PhotoLibrary, [&](const QImage&) { ++answers; }), nullptr);
    const QPointer<QFileDialog> dialog = PhotoPicker::openDialog();
    const QPointer<AlertView> alert = AlertView::show(
        helper, QStringLiteral("提示"), QStringLiteral("确定要上传这张照片吗"), 6000, [&](int) { ++answers; });
    // The photo source menu, as the photo upload opens it.
    const QPointer<QMenu> menu = PopupMenu::showMenuInView(window.get(), QRect(50, 150, 220, 64),
        { { QStringLiteral("拍照"), {}, [&](const PopupMenuItem&) { ++answers; } },
            { QStringLiteral("选择本地照片"), {}, [&](const PopupMenuItem&) { ++answers; } } });
    ASSERT_TRUE(dialog && alert && menu);
    // The menu is tied to the screen through this lambda; the test's end shows hiding the screen
    // then closes the menu.
    WindowHost::closeWithScreen(menu, screen, [menu] { menu->close(); });
    // Deferred deletes are flushed first, so an overlay closed by the minimise would already be
    // gone and caught by these checks.
    const auto allOpen = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog && dialog->isVisible());
        EXPECT_TRUE(alert && alert->isVisible());
        EXPECT_EQ(AlertView::openAlerts(), QList<AlertView*> { alert.data() });
        EXPECT_TRUE(menu && menu->isVisible());
        EXPECT_EQ(PopupMenu::openMenu(), menu.data());
        EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("popupMenuBackdrop")), nullptr);
    };

    // Minimising hides the window; the overlays must not take that as their screen leaving.
    window->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());
    {
        SCOPED_TRACE("minimised");
        allOpen();
    }
    window->showNormal();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window->isMinimized());
    {
        SCOPED_TRACE("shown again");
        allOpen();
    }

    // Its screen leaving the window still closes them all, unanswered.
    screen->hide();
    // Hiding the screen, unlike minimising, closes all three; their deletions are flushed before
    // checking that none answered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_TRUE(alert.isNull());
    EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(answers, 0);
}

// A reply may land while the user has the window minimised: the alert and the
// photo chooser it asks for open all the same, there to answer once the
// window is back.
TEST_F(AlertTest, AnAlertAndThePhotoChooserAskedForWhileTheWindowIsMinimisedOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(QImage(40, 40, QImage::Format_RGB32).save(path));
    std::unique_ptr<QWidget> window(WindowHost::makeAppWindow());
    window->show();
    auto* screen = new QWidget;
    window->layout()->addWidget(screen);
    screen->show();
    auto* helper = new QObject(screen); // the reply's receiver
    window->showMinimized();
    // waitUntil polls, since minimising goes through the window system and may take effect later.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return window->isMinimized();
    }));

    QList<int> pressed;
    QImage picked;
    const QPointer<AlertView> alert = AlertView::show(
        helper, QStringLiteral("提示"), QStringLiteral("取消成功"), 2000, [&](int index) { pressed << index; });
    ASSERT_NE(
        PhotoPicker::pick(screen, PhotoPicker::Source::PhotoLibrary, [&](const QImage& i) { picked = i; }), nullptr);
    const QPointer<QFileDialog> dialog = PhotoPicker::openDialog();
    ASSERT_TRUE(alert && dialog);
    EXPECT_EQ(AlertView::openAlerts(), QList<AlertView*> { alert.data() });
    // Both are parented to the top-level window even while it is minimised.
    EXPECT_EQ(alert->parentWidget(), window.get());
    EXPECT_EQ(dialog->parentWidget(), window.get());

    window->showNormal();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return !window->isMinimized();
    }));
    // Any deletion an overlay posted while the window came back would be run here and caught
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alert && dialog);
    EXPECT_TRUE(alert->isVisible());
    // The alert covers the restored window.
    EXPECT_EQ(alert->geometry(), window->rect());
    EXPECT_TRUE(dialog->isVisible());

    // Typed into its name field, which has the focus now that the window is
    // back (selectFile() leaves a focused field alone).
    QWidget* name = dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // The name field's text property is set directly, and accept() takes the file from it.
    name->setProperty("text", path);
    static_cast<QDialog*>(dialog.data())->accept();
    EXPECT_EQ(picked.size(), QSize(40, 40));
    // clickButton(1) presses the confirm button, whose index then reaches the callback once.
    alert->clickButton(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pressed, QList<int> { 1 });
    EXPECT_TRUE(alert.isNull());
}
