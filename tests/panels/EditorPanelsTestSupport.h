/*
 * Records what the editor controls ask of the canvas view, so that a test can drive a control and
 * then compare the recording. Calls arrive through the delegate interfaces and are kept in order,
 * as short text lines or as copies of the values passed. Answers going back to the controls come
 * from public fields, which a test sets before it acts. The notification log fills the same way,
 * but through the application's notification center, where it is registered for as long as it
 * lives.
 */
#pragma once
// Shared set-up of the editor panels' tests: stand-ins for the canvas view
// that record what the layer, background, text and filter controls ask of
// it, and a log of the shell's application notifications.

#include "PanelsTestSupport.h"

#include <string>
#include <vector>

#include "BackgroundDelegate.h"
#include "CITableViewCell.h"
#include "CITableViewDataSource.h"
#include "CITableViewDelegate.h"
#include "ImageFilterDelegate.h"
#include "LayerDelegate.h"
#include "NotificationCenter.h"
#include "ScratchHome.h"
#include "TextDelegate.h"
#include "cocoa/CCString.h"

namespace velmora::test {

// The layer list's rows and the layer operations of the canvas view.
class RecordingLayerView : public CITableViewDataSource, public CITableViewDelegate, public LayerDelegate {
public:
    cocos2d::CCSize cellSizeForTable(cocos2d::extension::CCTableView*) override { return cocos2d::CCSize(200, 50); }
    unsigned int numberOfCellsInTableView(cocos2d::extension::CCTableView*) override { return unsigned(layers); }
    cocos2d::extension::CCTableViewCell* tableCellAtIndex(cocos2d::extension::CCTableView* table,
                                                          unsigned int) override {
        // A cell the table has finished with is used again before a new one is made. A new cell is
        // autoreleased, so the table must retain it to keep it.
        cocos2d::extension::CCTableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = new CITableViewCell();
            cell->autorelease();
        }
        return cell;
    }
    void tableCellMoved(int from, int to) override { calls.push_back("move " + std::to_string(from) + " " + std::to_string(to)); }
    // The count grows, so a table that reloads after an add asks for one more row.
    int addLayer() override { calls.push_back("add"); ++layers; return 0; }
    // Only logged: the count stays as it was, so a test that needs fewer rows sets layers itself.
    int deleteLayer() override { calls.push_back("delete"); return 0; }
    int getLayerCount() const override { return layers; }
    void LayerPos_EnableAutoSlectLayer(bool enable) override { calls.push_back(enable ? "auto on" : "auto off"); }
    // The log tells a recorded change from a preview: 128 gives "record 128" or "preview 128". The
    // parameter hides the field of the same name, so LayerPos_GetAlpha keeps returning what the
    // test put there.
    int LayerPos_SetAlpha(int alpha, bool record) override {
        calls.push_back((record ? "record " : "preview ") + std::to_string(alpha));
        return 0;
    }
    int LayerPos_GetAlpha() override { return alpha; }

    int layers = 3;
    int alpha = -1;
    std::vector<std::string> calls;
};

class RecordingBackgroundView : public BackgroundDelegate {
public:
    void setBackgroundImage(const char* name, bool fromResource, bool tiled) override {
        calls.push_back(std::string("background ") + name + (fromResource ? " resource" : "") + (tiled ? " tiled" : ""));
    }
    void setBackgroundRatio(float value, bool record) override {
        // std::to_string writes six decimals and the first four characters are kept, which cuts
        // rather than rounds: 0.256 is logged as "0.25" and 1 as "1.00".
        calls.push_back((record ? "record " : "preview ") + std::to_string(value).substr(0, 4));
    }
    float getBackgroundRatio() override { return ratio; }

    float ratio = 1;
    std::vector<std::string> calls;
};

// The active layer's text format; writes are kept with their record flag.
// getResult below 0 stands for "no text layer": nothing may be written.
class RecordingTextView : public TextDelegate {
public:
    struct Write {
        DRAWING_TEXT_FORMAT format;
        bool record;
    };
    // The position has fractions and a negative part, so a control that truncates it or loses the
    // sign gives itself away in the writes.
    RecordingTextView() {
        format = DRAWING_TEXT_FORMAT{};
        format.Spacing = 1;
        format.BPx0 = 10.75f;
        format.BPy0 = -20.5f;
    }
    int getLayerTextDrawingFormat(int id, DRAWING_TEXT_FORMAT* out) override {
        // Only id -1 is answered. A negative getResult wins over the id check and is returned as
        // it is, and in both failing cases the caller's struct is left untouched.
        if (id != -1 || getResult < 0) return getResult < 0 ? getResult : -1;
        *out = format;
        return 0;
    }
    int setLayerTextDrawingFormat(DRAWING_TEXT_FORMAT* f, bool record) override {
        // The write is copied with its flag and then becomes the current format, so a control that
        // reads, changes one field and writes back builds on its earlier writes.
        writes.push_back({*f, record});
        format = *f;
        return 0;
    }
    int setLayerText(cocos2d::CCString* text) override {
        // A null text is logged as "(null)", which keeps it apart from an empty string.
        texts.push_back(text ? text->getCString() : "(null)");
        return 0;
    }
    void editBoxLostFocus() override { ++lostFocus; }
    void getPos(int* x, int* y, int* w, int* h) override {
        *x = view[0];
        *y = view[1];
        *w = view[2];
        *h = view[3];
    }

    DRAWING_TEXT_FORMAT format;
    int getResult = 0;
    // In the order x, y, w, h: a square from -1024 to 1024 on both axes, with the origin in its
    // middle.
    int view[4] = {-1024, -1024, 2048, 2048};
    std::vector<Write> writes;
    std::vector<std::string> texts;
    int lostFocus = 0;
};

class RecordingFilterView : public ImageFilterDelegate {
public:
    struct Param {
        int index;
        VARIABLE_VALUE value;
        bool record;
    };
    int layerChangeFilter(const std::string& name) override {
        names.push_back(name);
        return 0;
    }
    int layerSetFilterParam(int index, VARIABLE_VALUE value, bool record) override {
        params.push_back({index, value, record});
        return 0;
    }
    std::vector<std::string> names;
    std::vector<Param> params;
};

// The application's notifications of the given names, in order.
class AppNotificationLog {
public:
    explicit AppNotificationLog(const std::vector<QString>& names) {
        for (const QString& name : names) {
            // One registration per name, all feeding the same list, so the order across different
            // names is kept. The callback holds this, so the log must stay where it was built and
            // not be copied.
            velmora::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const velmora::Notification& n) { posts.push_back(n.name.toStdString()); });
        }
    }
    // Without this, a later notification would call back into a destroyed log.
    ~AppNotificationLog() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> posts;
};

}  // namespace velmora::test
