#pragma once

#include <map>
#include <string>

#include "CPaintCanvas.h"
#include "PlaybackSourceCopy.h"
#include "StrokePos.h"

class CDatabase;

// Replays the history of a recorded document into a fresh one, event by
// event, so a painting can be watched as it was made and taken over for
// editing at any point (Edit). Replaying an event performs its canvas
// operation again, so the fresh file records its own history as it goes.
// The recorded file is read through a private copy and never written.
// Main thread only.
class CPlayBackPaintCanvas : public CPaintCanvas {
public:
    // Builds the canvas on newPath with view as view rectangle and canvas
    // size, reading the events of recordedPath. Check IsReady afterwards.
    CPlayBackPaintCanvas(const char* newPath, const char* recordedPath, STV_RECT view, STVD_NOTIFY_CALLBACK callback);
    ~CPlayBackPaintCanvas() override;

    // False when either document could not be opened (see GetError).
    bool IsReady() const { return m_pRecordedDatabase != nullptr && IsOpen(); }
    const std::string& GetError() const { return m_strError; }

    // After the hand-over to editing (Edit) the calls that move the playback
    // (PlayBackNextEvent, PlayBackSeekTo, PlayAgain, PlayBackNext and
    // ProcessNoStrokeEvent) are refused: each returns -1 and changes nothing.

    // Replays the next event (play: stroke points painted one by one) and
    // returns the new current event index; -1 once every event is replayed.
    int PlayBackNextEvent(bool play);
    // Replays quickly up to target (from the start when target lies behind);
    // the index reached, at most the recorded file's last.
    int PlayBackSeekTo(int target);
    // Starts again from the first event; the current event index.
    int PlayAgain();
    // Does nothing: 0.
    int PlayBackNext(int) { return MayMove() ? 0 : -1; }
    int GetMaxStroke();
    int GetMaxEventIndex();
    // The hand-over to editing: the view rectangle, the brush entry name
    // (brushName holds BRUSH_NAME_SIZE bytes) and its five values (-5 where
    // never set); ends a stroke the replay left open and turns the selection
    // operation off. path is not used. 0.
    int Edit(const char* path, int* x, int* y, int* width, int* height, char* brushName, float* brushValues);
    // Replays quickly up to the last event of stroke strokeID; the current
    // event index.
    int ProcessNoStrokeEvent(int strokeID);
    // Moves the view so the stroke's cells are shown; 1 when it moved.
    int StrokeRequireMoving(int strokeID);
    // Moves the view so the cells keep four cells off its edges; empties the
    // map (freeing its buffers). 1 when it moved.
    int IsRequireMoving(std::map<STROKE_POS, void*, stroke_cmp>& cells);

    int GetCurrentPlayIndex() const { return m_nCurrentEvent; }
    void* GetPlaybackBrush() const { return m_pBrush; }

private:
    // Ready, and not handed over to editing.
    bool MayMove() const;
    int ProcessEvent(bool play);
    // Replays events in fast mode until the current index reaches target.
    void FastForward(int target);
    int FastStroke(const myeventinfo& event);
    // A recorded stroke's begin and end, on the layer the event names.
    void BeginStrokeOn(int layerID);
    void EndStrokeOn(int layerID);
    // The stroke an applied transform recorded, from its end event.
    int ReplayAppliedTransform(const myeventinfo& end);
    // Copies the cells stroke strokeID wrote in the recorded file into this
    // document under ownStroke, as cells of into (null: of the layer the
    // recorded stroke wrote) and into its cache; into the active picture too
    // when show. The number of cells, or -1.
    int CopyStrokeCells(int strokeID, int ownStroke, CPaintLayer* into, bool show = true);
    // The cells a recorded stroke stored on a layer without points to paint
    // (an imported picture, cells written directly), put into that layer as
    // a stroke of this document; the layer shows them. -1 without such a
    // layer, else the number of cells.
    int ReplayStoredCells(const myeventinfo& event, bool play);
    void DestroyAllLayers();
    // Back to the start for a seek: the new document as the playback found
    // it, so that a second pass writes and shows what the first did.
    void StartOver();
    void ResetBrushValues();
    // The pictures after a change of the layer: seeking, one refresh at the
    // end draws them all.
    void RefreshForLayer(int layerID);
    // Before a replayed step writes a layer's cells or moves the layer to
    // another history position: no refresh thread may read them meanwhile.
    // Playing, a refresh that can end is let end; then every refresh is
    // stopped. Whether the pictures still show every layer.
    bool StopRefreshesBeforeWriting();
    // After such a step: the written layer's picture, or all of them when a
    // refresh was stopped before its end.
    void RefreshAfterWriting(int layerID, bool shown);

    void* m_pBrush = nullptr;
    char m_szBrushName[BRUSH_NAME_SIZE];
    float m_fBrushValues[5];
    int m_nCurrentEvent = 0;
    // While seeking no frame is drawn: the strokes' refreshes are left to
    // one at the end.
    bool m_bSeeking = false;
    bool m_bRefreshOwed = false;
    // Whether the recorded stroke being replayed has put its cells in
    // already (points painted or copied, a clear, an import).
    bool m_bStrokeCellsReplayed = false;
    CDatabase* m_pRecordedDatabase = nullptr;
    PlaybackSourceCopy m_sourceCopy;
    std::string m_strError;
};
