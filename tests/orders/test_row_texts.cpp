/*
 * For each order row label that shows a server's text, a GrabModel field is set to a megabyte-long
 * text from longText. The label a cell fills from that model is then checked with expectShownStart
 * to show only the text's start. Grab and order-centre cells fill themselves, while task cells are
 * filled by the task controller's static fillData.
 */
#include "foundation/model/GrabModel.h"
#include "orders/GrabTableViewCell.h"
#include "orders/OrderCenterTableViewCell.h"
#include "orders/TaskCell.h"
#include "orders/ZTTaskTableViewController.h"
#include "tests/support/LongText.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <memory>

// Every order row's label that shows a server's text shows only the start of
// a text of megabytes.
TEST_F(AppTest, OrderRowsShowTheStartOfAServersMegabyteTexts)
{
    std::unique_ptr<QWidget> row;
    // A row of a cell that fills itself, and one of its labels.
    const auto filled = [&]<class Cell>(QLabel* (Cell::*label)() const) {
        return [&row, label](const GrabModel& model) -> QWidget* {
            auto* cell = new Cell;
            row.reset(cell);
            cell->fillData(model);
            return (cell->*label)();
        };
    };
    const auto grab = [&](QLabel* (GrabTableViewCell::*label)() const) { return filled(label); };
    const auto centre = [&](QLabel* (OrderCenterTableViewCell::*label)() const) { return filled(label); };
    // Task cells are filled through ZTTaskTableViewController::fillData, so they cannot use the
    // generic filler.
    const auto task = [&](QLabel* (TaskCell::*label)() const) {
        return [&row, label](const GrabModel& model) -> QWidget* {
            auto* cell = new TaskCell;
            row.reset(cell);
            ZTTaskTableViewController::fillData(model, cell);
            return (cell->*label)();
        };
    };
    // Texts padded with the digit filler pass false as expectShownStart's third argument; those
    // padded with any other character pass true.
    const QChar digit = kDigitFiller;
    const struct {
        const char* what;
        Field GrabModel::*field;
        QString start;
        QChar filler;
        std::function<QWidget*(const GrabModel&)> show;
    } rows[] = {
        { "grab: contact", &GrabModel::linkMan, "王", QChar(0x5efa), grab(&GrabTableViewCell::linkManLabel) },
        { "grab: phone", &GrabModel::linkTel, "139", digit, grab(&GrabTableViewCell::linkTelLabel) },
        { "grab: address", &GrabModel::workAddress, "北京市朝阳区", QChar(0x8def),
            grab(&GrabTableViewCell::workAddressLabel) },
        { "centre: address", &GrabModel::workAddress, "北京市朝阳区", QChar(0x8def),
            centre(&OrderCenterTableViewCell::workAddressLabel) },
        { "centre: plate", &GrabModel::carNo, "京A", digit, centre(&OrderCenterTableViewCell::chepai) },
        { "task: contact", &GrabModel::linkMan, "王", QChar(0x5efa), task(&TaskCell::linkManLabel) },
        { "task: phone", &GrabModel::linkTel, "139", digit, task(&TaskCell::linkTelLabel) },
        { "task: address", &GrabModel::workAddress, "北京市朝阳区", QChar(0x8def), task(&TaskCell::workAddressLabel) },
        { "task: plate", &GrabModel::carNo, "京A", digit, task(&TaskCell::chepai) },
        { "task: time", &GrabModel::sendTime, "2014-09-01", digit, task(&TaskCell::sendTimeLabel) },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        GrabModel model;
        // The member pointer picks which of the model's fields gets the long text; every other
        // field stays default.
        model.*(r.field) = longText(r.start, r.filler);
        expectShownStart(r.show(model), r.start, r.filler != digit);
    }
}
