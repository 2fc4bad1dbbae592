/*
 * Tests region choosing at two levels. The first two tests call RegionChoice directly: how a
 * district row or a RegionSelection becomes a key map, how a new province or city clears what lies
 * below it, and which digits the district query takes. The rest drive real screens against the
 * region tree that RegionTree installs on the test server. These are the province, city and
 * district list chain and the one-screen wheel picker, whose wheels turnTo turns with arrow keys.
 * Two NotificationCenter observers append each posted map to chosen or chosenOne. Each flow then
 * checks that the navigation stack is back at the screen that opened it.
 */
#include "foundation/widgets/WheelPickerView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ToastCenter.h"
#include "profile/AreaTableViewController.h"
#include "profile/CityTableViewController.h"
#include "profile/ProTableViewController.h"
#include "profile/RegionChoice.h"
#include "profile/SerViceViewController.h"
#include "profile/UserCenterViewController.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/profile/RegionTree.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace
{
// The arguments follow the field order below. parentCode is what fromDistrictRow turns into the
// city code.
AreaCodeModel region(const char* areaCode, const char* provCode, const char* provName, const char* cityName,
    const char* areaName, const char* parentCode)
{
    AreaCodeModel r;
    r.areaCode = areaCode;
    r.provCode = provCode;
    r.provName = provName;
    r.cityName = cityName;
    r.areaName = areaName;
    r.parentCode = parentCode;
    return r;
}

// Turns a wheel to `row` as a user would, with the arrow keys.
void turnTo(WheelPickerView* wheel, int row)
{
    auto key = [wheel](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(wheel, &press);
    };
    // If the wheel already shows the target row, one key first moves it off, so the loops below
    // turn it back and the picker sees a real turn. A one-row wheel is left alone. Each loop stops
    // after 50 presses, so a row past the end leaves the wheel on its last reachable row instead
    // of hanging.
    if (wheel->selectedRow() == row && wheel->numberOfRows() > 1)
        key(row == 0 ? Qt::Key_Down : Qt::Key_Up);
    for (int i = 0; i < 50 && wheel->selectedRow() < row; ++i)
        key(Qt::Key_Down);
    for (int i = 0; i < 50 && wheel->selectedRow() > row; ++i)
        key(Qt::Key_Up);
}

class RegionTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegionTree::install(*server);
        root = new MyViewController;
        root->setObjectName("opener");
        nav = std::make_unique<NavigationController>(root);
        nav->resize(320, 568);
        nav->show();
        // Both observers hang on the member listener and append every posted map, so a test can
        // count the posts on each key.
        NotificationCenter::defaultCenter().addObserver(
            &listener, RegionChoice::kGetSerVice, [this](const QVariant& v) { chosen << v.toMap(); });
        NotificationCenter::defaultCenter().addObserver(
            &listener, RegionChoice::kGetSerViceOne, [this](const QVariant& v) { chosenOne << v.toMap(); });
    }
    void TearDown() override
    {
        // nav is destroyed before the base teardown runs.
        nav.reset();
        AppTest::TearDown();
    }
    // qobject_cast yields nullptr when the top screen is another type, which the tests check
    // before use.
    template <class L> L* top() { return qobject_cast<L*>(nav->topViewController()); }
    void tapRow(RegionTableViewController* list, int row)
    {
        // Rows arrive asynchronously from the test server, so the tap waits until the list holds
        // the row. A failed ASSERT here ends only this helper.
        ASSERT_TRUE(waitUntil([&] { return list->proData().size() > row; }));
        list->tableView()->rowTapped(row);
    }

    MyViewController* root = nullptr;
    std::unique_ptr<NavigationController> nav;
    QObject listener;
    QList<QVariantMap> chosen;
    QList<QVariantMap> chosenOne;
};
} // namespace

TEST(RegionChoiceTest, KeysFromEitherPickerCarryWholeCodes)
{
    using namespace RegionChoice;
    // A district row alone gives the whole map. Its parentCode becomes cityCode, so an empty
    // parentCode leaves cityCode out. Any empty value drops its key, so the row "9" keeps only
    // areaCode.
    const struct {
        const char* what;
        AreaCodeModel row;
        QVariantMap expected;
    } chain[] = {
        { "whole district row", region("440106", "440000", "广东省", "广州市", "天河区", "440100"),
            { { kProvCode, "440000" }, { kProvName, "广东省" }, { kCityCode, "440100" }, { kCityName, "广州市" },
                { kAreaCode, "440106" }, { kAreaName, "天河区" } } },
        { "no parent code: no city code", region("440106", "440000", "广东省", "广州市", "天河区", ""),
            { { kProvCode, "440000" }, { kProvName, "广东省" }, { kCityName, "广州市" }, { kAreaCode, "440106" },
                { kAreaName, "天河区" } } },
        { "absent values are left out", region("9", "", "", "", "", ""), { { kAreaCode, "9" } } },
    };
    for (const auto& c : chain) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fromDistrictRow(c.row), c.expected);
    }

    // Choosing province, city and district in turn must give the same map as the district row
    // alone.
    RegionSelection one;
    one.chooseProvince(region("440000", "440000", "广东省", "", "", "0"));
    one.chooseCity(region("440100", "440000", "广东省", "广州市", "", "440000"));
    one.chooseDistrict(region("440106", "440000", "广东省", "广州市", "天河区", "440100"));
    EXPECT_TRUE(one.isComplete());
    EXPECT_EQ(one.choice(), chain[0].expected);

    // The query takes the city's middle digits; short codes never crash.
    const struct {
        const char* code;
        const char* query;
    } fragments[] = { { "440100", "01" }, { "4401", "01" }, { "440", "0" }, { "4", "" }, { "", "" } };
    // The two characters after the first two are taken and clipped at the end. "440100" gives
    // "01", "440" gives "0", and two characters or fewer give "".
    for (const auto& f : fragments)
        EXPECT_EQ(cityQueryCode(f.code), QString::fromUtf8(f.query)) << f.code;
}

TEST(RegionChoiceTest, AnotherProvinceClearsCityAndDistrictAnotherCityTheDistrict)
{
    const AreaCodeModel gd = region("440000", "440000", "广东省", "", "", "0");
    const AreaCodeModel bj = region("110000", "110000", "北京市", "", "", "0");
    const AreaCodeModel gz = region("440100", "440000", "广东省", "广州市", "", "440000");
    const AreaCodeModel sz = region("440300", "440000", "广东省", "深圳市", "", "440000");
    const AreaCodeModel th = region("440106", "440000", "广东省", "广州市", "天河区", "440100");
    using Step = std::function<void(RegionSelection&)>;
    // Each case starts from the same full 440000/440100/440106 selection and applies one step.
    // Choosing the province or city already held changes nothing, while a different one clears
    // everything below it. isComplete holds exactly when a district name remains.
    const struct {
        const char* what;
        Step step;
        QStringList expected; // provName, cityName, areaName, cityCode, areaCode
    } cases[] = {
        { "same province again keeps everything", [&](RegionSelection& s) { s.chooseProvince(gd); },
            { "广东省", "广州市", "天河区", "440100", "440106" } },
        { "another province clears city and district", [&](RegionSelection& s) { s.chooseProvince(bj); },
            { "北京市", "", "", "", "" } },
        { "same city again keeps the district", [&](RegionSelection& s) { s.chooseCity(gz); },
            { "广东省", "广州市", "天河区", "440100", "440106" } },
        { "another city clears the district", [&](RegionSelection& s) { s.chooseCity(sz); },
            { "广东省", "深圳市", "", "440300", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegionSelection s;
        s.chooseProvince(gd);
        s.chooseCity(gz);
        s.chooseDistrict(th);
        c.step(s);
        EXPECT_EQ((QStringList { s.provName, s.cityName, s.areaName, s.cityCode, s.areaCode }), c.expected);
        EXPECT_EQ(s.isComplete(), c.expected.at(2) != "");
    }
}

TEST_F(RegionTest, ChainAnnouncesTheDistrictAndReturnsUnderTheProvinceList)
{
    auto* pro = new ProTableViewController;
    pro->setTitleStr("选择省");
    // The opener lets the final notification name root as its sender and lets the stack pop back
    // to it.
    pro->setOpener(root);
    nav->pushViewController(pro);
    tapRow(pro, 1);
    auto* city = top<CityTableViewController>();
    ASSERT_NE(city, nullptr);
    // Province row 1 passes 440000 to the city screen. The tapped city then becomes the district
    // screen's areaCode, which its query sends as parentCode.
    EXPECT_EQ(city->proCode(), "440000");
    EXPECT_EQ(city->titleStr(), "选择市");
    tapRow(city, 0);
    auto* area = top<AreaTableViewController>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->areaCode(), "440100");
    ASSERT_TRUE(waitUntil([&] { return area->proData().size() == 2; }));
    EXPECT_EQ(server->last("queryRegion.json").queryValue("parentCode"), "440100");
    tapRow(area, 1);

    // The chain posts once, on kGetSerVice only. The map carries the opener as sender, which
    // withoutSender strips, and cityCode comes from the district row's parent code.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(RegionChoice::senderOf(chosen[0]), root);
    EXPECT_EQ(RegionChoice::withoutSender(chosen[0]).value("areaCode"), "440106");
    EXPECT_EQ(chosen[0].value("cityCode"), "440100");
    EXPECT_TRUE(chosenOne.isEmpty());
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(RegionTest, OneScreenPickerChoosesThroughItsWheelsAndConfirms)
{
    auto* picker = new SerViceViewController;
    nav->pushViewController(picker);
    ASSERT_TRUE(waitUntil([&] { return picker->proData().size() == 2; }));
    // Until a province is confirmed, the province button shows its default text and the final
    // confirm only toasts.
    EXPECT_EQ(picker->proBtn()->text(), "中国");

    ToastCenter::instance().clearHistory();
    picker->sureBtn()->click();
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { "请选择省" });

    // A wheel closed unturned takes the row it shows.
    picker->proBtn()->click();
    ASSERT_NE(picker->openWheel(), nullptr);
    // The city button stays disabled until a province is confirmed. Row 0, shown by the freshly
    // opened wheel, counts as chosen.
    EXPECT_FALSE(picker->cityBtn()->isEnabled());
    picker->toolBarSure()->click();
    EXPECT_TRUE(picker->cityBtn()->isEnabled());
    EXPECT_EQ(picker->selection().provName, "北京市");

    picker->proBtn()->click();
    turnTo(picker->openWheel(), 1);
    // Turning a wheel updates its button text at once, before the toolbar confirm.
    EXPECT_EQ(picker->proBtn()->text(), "广东省");
    picker->toolBarSure()->click();
    ASSERT_TRUE(waitUntil([&] { return picker->cityData().size() == 2; }));

    picker->cityBtn()->click();
    turnTo(picker->openWheel(), 0);
    picker->toolBarSure()->click();
    ASSERT_TRUE(waitUntil([&] { return picker->areaData().size() == 2; }));
    // The district query carries the city's two middle digits.
    EXPECT_EQ(server->last("queryRegion.json").queryValue("provCode"), "440000");
    // "01" is cityQueryCode of 440100, while the province code goes whole.
    EXPECT_EQ(server->last("queryRegion.json").queryValue("areaCode"), "01");

    picker->areaBtn()->click();
    turnTo(picker->openWheel(), 1);
    picker->toolBarSure()->click();
    EXPECT_EQ(picker->areaBtn()->text(), "天河区");
    // Reopened, a wheel shows the row chosen, so "确定" unturned keeps the choice.
    picker->proBtn()->click();
    EXPECT_EQ(picker->openWheel()->selectedRow(), 1);
    picker->toolBarSure()->click();
    EXPECT_EQ(picker->selection().provName, "广东省");
    EXPECT_EQ(picker->areaBtn()->text(), "天河区");

    // Another city clears the district: the confirm button refuses.
    picker->cityBtn()->click();
    turnTo(picker->openWheel(), 1);
    // The district text resets during the turn. With no district, the final confirm shows the same
    // toast as with no province.
    EXPECT_EQ(picker->areaBtn()->text(), "请选择");
    picker->toolBarSure()->click();
    ToastCenter::instance().clearHistory();
    picker->sureBtn()->click();
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { "请选择省" });
    // The new city has a single district. Confirming its wheel unturned picks that district.
    ASSERT_TRUE(waitUntil([&] { return picker->areaData().size() == 1; }));
    picker->areaBtn()->click();
    picker->toolBarSure()->click(); // one row: nothing to turn
    picker->sureBtn()->click();

    const QVariantMap expected { { "provCode", "440000" }, { "provName", "广东省" }, { "cityCode", "440300" },
        { "cityName", "深圳市" }, { "areaCode", "440305" }, { "areaName", "南山区" } };
    // Both keys receive the same six-value map, with no sender key, and the picker pops back to
    // root.
    EXPECT_EQ(chosen, QList<QVariantMap> { expected });
    EXPECT_EQ(chosenOne, QList<QVariantMap> { expected });
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(RegionTest, AWheelNeverReportsBeyondAListReplacedUnderIt)
{
    auto* picker = new SerViceViewController;
    nav->pushViewController(picker);
    ASSERT_TRUE(waitUntil([&] { return picker->proData().size() == 2; }));
    picker->proBtn()->click();
    turnTo(picker->openWheel(), 1);
    picker->toolBarSure()->click();
    ASSERT_TRUE(waitUntil([&] { return picker->cityData().size() == 2; }));
    picker->cityBtn()->click();
    WheelPickerView* wheel = picker->openWheel();
    turnTo(wheel, 1);
    picker->toolBarSure()->click();
    // Another province while the old cities' districts are loading.
    picker->proBtn()->click();
    turnTo(picker->openWheel(), 0);
    // Turning to another province empties the city list and resets its button before any confirm.
    EXPECT_TRUE(picker->cityData().isEmpty());
    EXPECT_EQ(picker->cityBtn()->text(), "请选择");
    picker->toolBarSure()->click();
    ASSERT_TRUE(waitUntil([&] { return picker->cityData().size() == 1; }));
    // The clock moves on so that the district reply for the earlier city can arrive. It must not
    // fill the list for a city no longer chosen.
    advance(500);
    // The late districts of Shenzhen never land in the new choice.
    EXPECT_TRUE(picker->areaData().isEmpty());
    picker->cityBtn()->click();
    turnTo(picker->openWheel(), 1); // beyond the one row: stays on row 0
    picker->toolBarSure()->click();
    // 110100 is the new province's only city, and it is kept because turnTo stops on row 0.
    EXPECT_EQ(picker->selection().cityCode, "110100");
}

class UserCenterRegionTest : public ProfileTest
{
};

TEST_F(UserCenterRegionTest, TheRegionRowOpensTheOneScreenPickerAndShowsItsChoice)
{
    RegionTree::install(*server);
    signIn();
    auto* center = open(new UserCenterViewController);
    waitForReply("getPersonInfo.json");
    // The region row is found by its object name. Tapping it pushes the one-screen picker.
    findWidget<QPushButton>(center, "serVertapClick")->click();
    auto* picker = qobject_cast<SerViceViewController*>(top());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->proData().size() == 2; }));
    picker->proBtn()->click();
    turnTo(picker->openWheel(), 1);
    picker->toolBarSure()->click();
    ASSERT_TRUE(waitUntil([&] { return picker->cityData().size() == 2; }));
    picker->cityBtn()->click();
    // The city wheel confirmed unturned takes row 0, 440100. The label then shows the province,
    // city and district names run together.
    picker->toolBarSure()->click();
    ASSERT_TRUE(waitUntil([&] { return picker->areaData().size() == 2; }));
    picker->areaBtn()->click();
    turnTo(picker->openWheel(), 1);
    picker->toolBarSure()->click();
    picker->sureBtn()->click();
    EXPECT_EQ(top(), center);
    EXPECT_EQ(center->serverLabel()->text(), QStringLiteral("广东省广州市天河区"));
}
