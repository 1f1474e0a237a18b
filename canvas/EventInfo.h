#pragma once

#include <string>

// Classes of recorded history events. Integer parameters (layer ids,
// positions, flags, colours, coordinates) travel in the parameter fields and
// are read back by truncation.
enum EVENT_CLASS {
    EVENT_RESERVED_1 = 1,             // never recorded; kept by the deletions
    EVENT_RESERVED_2 = 2,             // never recorded; kept by the deletions
    CREATE_BRUSH = 3,                 // FileName brush path or package entry
    EVENT_RESERVED_4 = 4,             // never recorded; kept by the deletions
    STROKE_TO = 5,                    // Para2 colour, Para3 x, Para4 y, Para5 pressure, Para6 interval
    LEGACY_BACKGROUND = 6,            // FileName, Para2 from resource, Para3 tiled (played back only)
    DESTROY_BRUSH = 7,                // FileName brush, Para1..Para4 settings 0..3
    SET_BRUSH_PARAM = 8,              // Para1 setting, Para2 new, Para3 previous, FileName brush
    LEGACY_BACKGROUND_UNDO = 9,       // FileName, Para1 from resource, Para2 tiled (undone only)
    BEGIN_ONE_STROKE = 10,            // Para1 layer; StrokeID the new stroke
    END_ONE_STROKE = 11,              // Para1 layer; StrokeID the stroke just ended
    SET_BACKGROUND = 12,              // FileName, Para2, Para3; previous in FileNameFrom, Para5, Para6
    SET_BACKGROUND_RATIO = 14,        // Para2 new ratio, Para3 previous
    SELECTION_OPERATION = 15,         // Para1 99999, Para2 on/off
    LAYER_ADD = 30,                   // Para1 layer, Para2 position, Para3 type
    LAYER_COPY = 31,                  // Para1 source, Para2 new layer
    LAYER_DELETE = 32,                // Para1 layer, Para2 position, Para3 visible, Para4 active, Para5 type
    LAYER_SET_ACTIVE = 34,            // Para1 new active, Para2 previous (-1 none)
    LAYER_CHANGE_ORDER = 35,          // Para1 layer, Para2 new position, Para3 previous, Para4..6 below
    LAYER_SET_VISIBLE = 36,           // Para1 layer, Para2 visibility
    LAYER_SET_OFFSET = 37,            // Para1 layer, Para2/3 new x, y, Para4/5 previous
    LAYER_SET_ALPHA = 38,             // Para1 layer, Para2 new, Para3 previously saved
    LAYER_CLEAR = 40,                 // Para1 layer
    LAYER_CONVERT = 41,               // Para1 source, Para2 new layer, Para3 new type
    LAYER_SET_LIMITED = 42,           // Para1 layer, Para2..5 new rect, Para6..9 previous
    LAYER_CREATE_SELECTION_MASK = 44, // Para1 99999, Para2 99999, Para3 3
    TEXT_SET_FONT = 60,               // Para1 layer, FileName font, Para2 size, Para3 style; previous in FileNameFrom, Para4, Para5
    TEXT_SET_TEXT = 61,               // Para1 layer, FileName text, FileNameFrom previous
    TEXT_SET_FORMAT = 62,             // Para1 layer, FileName/FileNameFrom serialised text formats
    LAYER_SET_FILTERS = 70,           // Para1 layer, FileName/FileNameFrom serialised filter chains
    LAYER_IMPORT_IMAGE = 80,          // Para1 layer, Para2 width, Para3 height, Para4 x, Para5 y
    PLUGIN_EVENT = 90,                // the plug-in's own fields; Para2 the plug-in id
};

// One recorded event, one row of EventDataInfo. A new record is zeroed with
// empty texts, as every recorder starts from. The parameters are doubles, as
// their columns are: every coordinate a document takes (up to 2^26) comes
// back exact, where a float would round those above 2^24. Rows written when
// they were floats hold floats' values, and read back as they always did.
struct myeventinfo {
    int EventIndex = 0;
    float Time = 0.0f;
    int EventClass = 0;
    int StrokeID = 0;
    double Para1 = 0.0;
    double Para2 = 0.0;
    double Para3 = 0.0;
    double Para4 = 0.0;
    double Para5 = 0.0;
    double Para6 = 0.0;
    double Para7 = 0.0;
    double Para8 = 0.0;
    double Para9 = 0.0;
    std::string FileName;
    std::string FileNameFrom;
};

// The begin and end events of a stroke that moved its layer's offset (an
// applied transform) carry the offset before and after it in Para2 and
// Para3, marked by Para4.
inline bool CarriesOffset(const myeventinfo& event) {
    return event.Para4 == 1.0;
}

// A move of a layer keeps its order value before and after it in Para4 and
// Para5, marked by Para6 (moves recorded by earlier versions keep neither).
inline void CarryOrderValues(myeventinfo& event, double before, double after) {
    event.Para4 = before;
    event.Para5 = after;
    event.Para6 = 1.0;
}
inline bool CarriesOrderValues(const myeventinfo& event) {
    return event.Para6 == 1.0;
}

// The events that store cells under their own stroke.
constexpr int kCellStoringEvents[] = {END_ONE_STROKE, LAYER_COPY, LAYER_CONVERT};
inline bool StoresCells(int eventClass) {
    for (int stored : kCellStoringEvents)
        if (eventClass == stored) return true;
    return false;
}
