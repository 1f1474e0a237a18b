// The result view's filter chains: one for the background and one for the
// cut-out, each a stack of catalogue filters with a record of every stage at
// full resolution for the full-size save.
#include "ShowImageView.h"

#include "CIFilterCatalog.h"
#include "CIImage.h"
#include "CIRender.h"
#include "FailureReason.h"
#include "NotificationCenter.h"
#include "ResultFilterChain.h"
#include "ResultFloatSlider.h"
#include "ScribbleSurfaceLink.h"
#include "WorkspaceNotifications.h"

#include <QComboBox>
#include <QPainter>

#include <exception>
#include <functional>

namespace {

// The chain output rendered at size from the source rectangle src (y up)
// into rendered (null when there is nothing to render); false when memory
// for the picture could not be had.
bool renderChain(const std::shared_ptr<const CIImage>& output, QSizeF size, const QRectF& src, QImage* rendered) {
    *rendered = QImage();
    // toSize rounds to whole pixels (640.4 x 480.6 becomes 640 x 481), while the drawing below
    // still fills the unrounded size. An empty size or a null output counts as success with a null
    // picture.
    const QSize pixels = size.toSize();
    if (!output || pixels.isEmpty())
        return true;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A QImage that could not get its memory comes out null instead of throwing, so this is where
    // a lack of memory shows.
    if (image.isNull())
        return false;
    // A new QImage holds uninitialised pixels, so what the chain leaves uncovered would show
    // garbage without this fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!RenderCIImage(painter, output, QRectF(QPointF(0, 0), size), src))
        return false;
    // Painting ends before the image is handed out, so the caller shares a finished picture; on
    // the failure paths above, rendered stays null.
    painter.end();
    *rendered = image;
    return true;
}

// A stage that could not be computed or shown: the status line says why;
// the picture stays as it was.
void tellFilterFailure(const QString& reason) {
    velmora::NotificationCenter::defaultCenter().post(
        workspace_notifications::kRefreshInfoStatus, nullptr,
        {{workspace_notifications::kNotificationObjectKey,
          QStringLiteral("The filter could not be applied. %1").arg(reason)}});
}

const QString& noMemoryForThePicture() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QString text = QStringLiteral("Not enough memory for the picture.");
    return text;
}

// The output of a stage; false, told, when memory (or anything else) failed it.
bool computeStage(const std::function<CIImageRef()>& compute, CIImageRef* output) {
    try {
        *output = compute();
        // Success does not promise an image: compute may give null, and the callers then use the
        // unfiltered image as the chain's end. After an exception, output keeps its old value.
        return true;
    } catch (const std::exception& e) {
        tellFilterFailure(failureReason(e));
        return false;
    }
}

// Item positions are parameter numbers: onFilterPara, onFilterSlider and their foreground twins
// pass the popup's current index straight on as the parameter index, so the items must stay in
// catalogue order.
void fillParameterPopup(QComboBox* popup, int filterIndex) {
    popup->clear();
    for (int j = 0; j < GetFilterParaCount(filterIndex); ++j)
        popup->addItem(QString::fromUtf8(GetFilterParamName(filterIndex, j)));
    popup->setCurrentIndex(0);
}

// Sets up the slider for parameter j of filter k: its catalogue range and value.
void setSliderForParameter(ResultFloatSlider* slider, int k, int j, float value) {
    // The range goes in before the value, so the value is set against this parameter's limits and
    // not those of the parameter shown before.
    slider->setMinValue(GetFilterParamMin(k, j));
    slider->setMaxValue(GetFilterParamMax(k, j));
    slider->setFloatValue(value);
}

// Reads every parameter back from the live stage, not just the one on the slider. Scale-dependent
// values are converted to full resolution: 5 at a ratio of 4 is recorded as 20, while the others
// are copied unchanged. The handle must belong to filterIndex, since the parameter count is taken
// from the index.
FilterRecord recordOfStage(void* handle, int filterIndex, float ratio) {
    FilterRecord record;
    record.filterIndex = filterIndex;
    record.filterParaCount = GetFilterParaCount(filterIndex);
    for (int i = 0; i < record.filterParaCount; ++i) {
        const float value = GetImageFilterParm(handle, i);
        record.filterParaIndex.push_back(isFilterParamEffectByScale(filterIndex, i) ? value * ratio : value);
    }
    return record;
}

}  // namespace

// --- Ratios of full to shown resolution ------------------------------------------

float ShowImageView::backgroundScaleRatio() const {
    // Full-resolution pixels per pixel of the loaded background: a file 4000 pixels wide, loaded
    // 1000 wide, gives 4.
    const double shown = bgImageRect().width();
    // Without a loaded background there is nothing to scale.
    return m_nBackgroundFileWidth > 0 && shown > 0 ? float(m_nBackgroundFileWidth / shown) : 1.0f;
}

float ShowImageView::foregroundScaleRatio() const {
    if (!m_scribbleView)
        return 1.0f;
    // The cut-out side compares heights where the background side compares widths: 3000 original
    // rows shown as 1500 give 2.
    const int original = m_scribbleView->imageOriginalHeight(), shown = m_scribbleView->imageHeight();
    // A photo that was never reduced (or sizes not known yet) is shown at full size.
    return original > 0 && shown > 0 ? float(original) / float(shown) : 1.0f;
}

bool ShowImageView::backgroundIsReduced() const {
    // The width is truncated before the comparison, so a fractional part alone does not make a
    // background count as reduced.
    return m_nBackgroundFileWidth != int(bgImageRect().width());
}

bool ShowImageView::foregroundIsReduced() const {
    return m_scribbleView && m_scribbleView->imageHeight() != m_scribbleView->imageOriginalHeight();
}

// --- Controls ------------------------------------------------------------------------

void ShowImageView::refreshFilterUI() {
    // Puts the foreground controls at the start of a chain. With a cut-out, only the foreground's
    // filter popup is enabled, since "Null" has no parameters; the background controls are left as
    // they are. Without one, the controls of both sides are disabled.
    const bool foreground = hasForeground();
    if (foreground) {
        m_filterPopBtnForeground->setEnabled(true);
        m_filterPopBtnForeground->setCurrentIndex(0);
        m_filterParaPopBtnForeground->setEnabled(false);
        m_sliderFilterForeground->setEnabled(false);
        // Matches the popup's item 0, so onForegroundFilter sees "Null" as already applied and
        // returns at once.
        m_nCurrentForegroundFilterIndex = 0;
    } else {
        for (QWidget* control : std::initializer_list<QWidget*>{m_filterPopBtn, m_filterParaPopBtn, m_sliderFilter,
                                                                m_filterPopBtnForeground,
                                                                m_filterParaPopBtnForeground,
                                                                m_sliderFilterForeground})
            control->setEnabled(false);
        // No popup item has index -1, so whichever item is chosen next counts as a change.
        m_nCurrentForegroundFilterIndex = -1;
    }
    {
        // The lock must end with this block: updateForegroundFiltersInfo takes the same mutex, and
        // std::mutex cannot be locked twice by one thread. With the flag cleared, exportState
        // takes the plain foreground even if an old filtered picture is still stored.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_filterciImageForeground = m_ciimageForeground;  // the chain restarts
        m_bForegroundFilterShown = false;
    }
    updateForegroundFiltersInfo(-1);
    update();
}

void ShowImageView::setImageBackground(std::shared_ptr<const CIImage> image, const QRectF& rectFrom,
                                       const QRectF& rectTo) {
    m_filterPopBtn->setEnabled(true);
    m_sliderFilter->setEnabled(true);
    if (GetFilterParaCount(m_filterPopBtn->currentIndex() - 1) > 0)
        m_filterParaPopBtn->setEnabled(true);
    {
        // Image, rectangles and chain end change under one lock, so exportState on the worker
        // cannot pair the new background with the old rectangles.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ciimage = image;
        m_bgImageRect = rectFrom;
        m_scaleBgImageRect = rectTo;
        m_filterCiimage = m_ciimage;
    }
    // Without this reset, onFilter would return early when item 1 was already the current one, and
    // the new background would get no filter stage.
    m_nCurrentBackgroundFilterIndex = -1;
    updateBackgroundFiltersInfo(-1);
    // Every new background starts with "Disc Blur" at its default.
    m_filterPopBtn->setCurrentIndex(1);
    onFilter();
}

// --- Background side ---------------------------------------------------------------------

void ShowImageView::onFilter() {
    // Item 0 is "Null" and item n is catalogue filter n - 1. The controls are set up first because
    // the steps after them read them: dealFilterImage takes the filter from the popup, and
    // onFilterSlider takes the parameter and value from the popup and slider.
    const int item = m_filterPopBtn->currentIndex();
    if (item == m_nCurrentBackgroundFilterIndex)
        return;
    if (item > 0) {
        const int k = item - 1;
        if (GetFilterParaCount(k) > 0) {
            m_filterParaPopBtn->setEnabled(true);
            fillParameterPopup(m_filterParaPopBtn, k);
            m_sliderFilter->setEnabled(true);
            setSliderForParameter(m_sliderFilter, k, 0, GetFilterParamDefault(k, 0));
            updateBackgroundFilterUI(k, 0);
        } else {
            m_filterParaPopBtn->clear();
            m_filterParaPopBtn->setEnabled(false);
            m_sliderFilter->setEnabled(false);
        }
        if (!dealFilterImage())
            return;  // not made: choosing the filter again tries again
        // On a reduced background the slider's range was rescaled, so the slider's own value is
        // pushed into the new stage. For a filter without parameters the slider is disabled and
        // the call returns at once. The record it writes is replaced below, not doubled.
        if (backgroundIsReduced())
            onFilterSlider();
    } else {
        m_filterParaPopBtn->clear();
        m_filterParaPopBtn->setEnabled(false);
        m_sliderFilter->setEnabled(false);
        {
            // "Null" drops the whole stack, not just the last stage. The block releases the lock
            // before renderBackground, which locks the same mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_filterCiimage = m_ciimage;
        }
        renderBackground();
        update();
    }
    // Reached only when the choice took effect. For "Null", item - 1 is -1, which clears the
    // records along with the chain.
    m_nCurrentBackgroundFilterIndex = item;
    updateBackgroundFiltersInfo(item - 1);
}

bool ShowImageView::dealFilterImage() {
    // Only the newest stage has a handle, so only its parameters can still be changed; the stages
    // before it survive as the image in m_filterCiimage.
    DestroyImageFilter(m_imageFilterHandle);
    m_imageFilterHandle = nullptr;
    std::shared_ptr<const CIImage> input, unfiltered;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The new stage works on the chain's current end, which is what stacks the filters; the
        // loaded background is used only when there is no end yet.
        input = m_filterCiimage ? m_filterCiimage : m_ciimage;
        unfiltered = m_ciimage;
    }
    // The stage sees the background's edge pixels repeated beyond its border
    // (as far as the filter can reach), so a blur keeps the edges opaque.
    const int k = m_filterPopBtn->currentIndex() - 1;
    // Kept in a member because onFilterSlider must crop by the same amount when it recomputes this
    // stage. With a reach of 20, the input gains 20 pixels on each side and the output loses them
    // again.
    m_nBackgroundStageMargin = largestFilterReach(k);
    std::shared_ptr<const CIImage> output;
    if (!computeStage(
            [&] {
                m_imageFilterHandle = CreateFilterForImage(extendEdges(input, m_nBackgroundStageMargin), k);
                return cropEdges(GetOutImage(m_imageFilterHandle), m_nBackgroundStageMargin);
            },
            &output))
        return false;
    if (!showBackgroundStage(output ? output : unfiltered))
        return false;
    update();
    return true;
}

// The new end has to be in place before rendering, since renderBackground reads it from the
// member; previous is kept to undo that if rendering fails.
bool ShowImageView::showBackgroundStage(const std::shared_ptr<const CIImage>& end) {
    std::shared_ptr<const CIImage> previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        previous = m_filterCiimage;
        m_filterCiimage = end;
    }
    if (renderBackground())
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_filterCiimage == end)
        m_filterCiimage = previous;
    return false;
}

bool ShowImageView::renderBackground() {
    std::shared_ptr<const CIImage> output;
    QRectF target, source;
    {
        // The inputs are copied under the lock and rendered outside it, so the worker is not held
        // up for the length of a render.
        std::lock_guard<std::mutex> lock(m_mutex);
        output = m_filterCiimage;
        target = m_scaleBgImageRect;
        source = m_bgImageRect;
    }
    QImage rendered;
    if (!renderChain(output, target.size(), source, &rendered)) {
        tellFilterFailure(noMemoryForThePicture());
        return false;
    }
    // Unlike renderForeground, this needs no check for a replaced image: backgrounds are changed
    // on the main thread, where this runs too.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cgFilterImage = rendered;
    return true;
}

void ShowImageView::onFilterPara() {
    m_sliderFilter->setEnabled(true);
    const int k = m_filterPopBtn->currentIndex() - 1, j = m_filterParaPopBtn->currentIndex();
    // A parameter whose minimum is not below its maximum leaves nothing to slide. Disabling the
    // slider also makes onFilterSlider return without touching the stage.
    if (GetFilterParamMin(k, j) >= GetFilterParamMax(k, j)) {
        m_sliderFilter->setEnabled(false);
        return;
    }
    // The value comes from the live stage, not the catalogue default, so going back to a parameter
    // changed earlier shows its present setting.
    setSliderForParameter(m_sliderFilter, k, j, GetImageFilterParm(m_imageFilterHandle, j));
    updateBackgroundFilterUI(k, j);
}

void ShowImageView::onFilterSlider() {
    if (!m_sliderFilter->isEnabled())
        return;
    // The handle still works on the input it was created with, so moving the slider recomputes
    // this stage and does not stack another one on top.
    ModifyImageFilterParm(m_imageFilterHandle, m_filterParaPopBtn->currentIndex(), m_sliderFilter->floatValue());
    std::shared_ptr<const CIImage> output;
    if (!computeStage([&] { return cropEdges(GetOutImage(m_imageFilterHandle), m_nBackgroundStageMargin); },
                      &output))
        return;
    std::shared_ptr<const CIImage> unfiltered;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        unfiltered = m_ciimage;
    }
    if (!showBackgroundStage(output ? output : unfiltered))
        return;
    update();
    updateBackgroundFiltersInfo(m_filterPopBtn->currentIndex() - 1);
}

void ShowImageView::updateBackgroundFilterUI(int filterIndex, int paraIndex) {
    if (!isFilterParamEffectByScale(filterIndex, paraIndex))
        return;
    // Shrinks the catalogue range to the shown resolution: 0 to 100 at a ratio of 4 becomes 0 to
    // 25, and recordOfStage multiplies back up for the full-size save. Call it once after each
    // setSliderForParameter; a second call would divide the range again.
    const float r = backgroundScaleRatio();
    m_sliderFilter->setMinValue(m_sliderFilter->minValue() / r);
    m_sliderFilter->setMaxValue(m_sliderFilter->maxValue() / r);
}

void ShowImageView::updateBackgroundFiltersInfo(int filterIndex) {
    // The argument only tells whether to clear; for other values the filter is taken from the
    // popup.
    if (filterIndex == -1) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrBackgroundFiltersInfo.clear();
        return;
    }
    const int k = m_filterPopBtn->currentIndex() - 1;
    const FilterRecord record = recordOfStage(m_imageFilterHandle, k, backgroundScaleRatio());
    std::lock_guard<std::mutex> lock(m_mutex);
    // Moving the slider updates the last stage in place.
    if (!m_arrBackgroundFiltersInfo.empty() && m_arrBackgroundFiltersInfo.back().filterIndex == k)
        m_arrBackgroundFiltersInfo.pop_back();
    // With stages A and B recorded, a change to B gives A, B again, while choosing C gives A, B,
    // C.
    m_arrBackgroundFiltersInfo.push_back(record);
}

// --- Foreground side ---------------------------------------------------------------------

void ShowImageView::onForegroundFilter() {
    const int item = m_filterPopBtnForeground->currentIndex();
    if (item == m_nCurrentForegroundFilterIndex)
        return;
    if (item > 0) {
        const int k = item - 1;
        if (GetFilterParaCount(k) > 0) {
            m_filterParaPopBtnForeground->setEnabled(true);
            fillParameterPopup(m_filterParaPopBtnForeground, k);
            m_sliderFilterForeground->setEnabled(true);
            setSliderForParameter(m_sliderFilterForeground, k, 0, GetFilterParamDefault(k, 0));
            updateForegroundFilterUI(k, 0);
        } else {
            m_filterParaPopBtnForeground->clear();
            m_filterParaPopBtnForeground->setEnabled(false);
            m_sliderFilterForeground->setEnabled(false);
        }
        if (!dealFilterForegroundImage()) {
            update();
            return;  // not made: choosing the filter again tries again
        }
        if (foregroundIsReduced())
            onForegroundFilterSlider();
    } else {
        m_filterParaPopBtnForeground->clear();
        m_filterParaPopBtnForeground->setEnabled(false);
        m_sliderFilterForeground->setEnabled(false);
        // This lock lasts to the end of the else block, so it is released before
        // updateForegroundFiltersInfo locks again.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_filterciImageForeground = m_ciimageForeground;
        m_bForegroundFilterShown = false;  // the plain foreground is drawn
    }
    update();
    m_nCurrentForegroundFilterIndex = item;
    updateForegroundFiltersInfo(item - 1);
}

bool ShowImageView::dealFilterForegroundImage() {
    DestroyImageFilter(m_imageFilterHandleForeground);
    m_imageFilterHandleForeground = nullptr;
    std::shared_ptr<const CIImage> input, unfiltered;
    {
        // Both pointers are read under one lock because unfiltered also identifies the foreground
        // this stage was made from; showForegroundStage compares it later.
        std::lock_guard<std::mutex> lock(m_mutex);
        input = m_filterciImageForeground ? m_filterciImageForeground : m_ciimageForeground;
        unfiltered = m_ciimageForeground;
    }
    std::shared_ptr<const CIImage> output;
    if (!computeStage(
            [&] {
                m_imageFilterHandleForeground =
                    CreateFilterForImage(input, m_filterPopBtnForeground->currentIndex() - 1);
                return GetOutImage(m_imageFilterHandleForeground);
            },
            &output))
        return false;
    // Replaced is not a failure: setImage has restarted the chain and queued refreshFilterUI,
    // which resets the controls, so the stage is simply dropped and true returned.
    const StageShown shown = showForegroundStage(output ? output : unfiltered, unfiltered);
    if (shown == StageShown::NotShown)
        return false;
    if (shown == StageShown::Shown)
        update();
    return true;
}

ShowImageView::StageShown ShowImageView::showForegroundStage(const std::shared_ptr<const CIImage>& end,
                                                             const std::shared_ptr<const CIImage>& of) {
    std::shared_ptr<const CIImage> previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A foreground the worker handed over meanwhile restarts the chain itself.
        if (m_ciimageForeground != of)
            return StageShown::Replaced;
        previous = m_filterciImageForeground;
        m_filterciImageForeground = end;
    }
    if (renderForeground())
        return StageShown::Shown;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Rolls back only its own change: if the worker has swapped in a new foreground during the
    // render, the chain's end is already another image and must stay.
    if (m_filterciImageForeground == end)
        m_filterciImageForeground = previous;
    return StageShown::NotShown;
}

bool ShowImageView::renderForeground() {
    std::shared_ptr<const CIImage> output;
    QSizeF size;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        output = m_filterciImageForeground;
        size = m_imageSize;
    }
    // With no chain end there is nothing to draw, and the stored picture and flag are left alone.
    if (!output)
        return true;
    // Rendered from the foreground's own extent, so a result smaller than
    // the working size is stretched as the unfiltered drawing does.
    if (size.isEmpty())
        size = QSizeF(output->width(), output->height());
    QImage rendered;
    // The source is the output's whole extent and the target the working size, so a 500 x 400
    // output at a working size of 1000 x 800 is drawn at twice its size.
    if (!renderChain(output, size, QRectF(0, 0, output->width(), output->height()), &rendered)) {
        tellFilterFailure(noMemoryForThePicture());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A foreground replaced meanwhile (from the worker) wins over this stage.
    if (m_filterciImageForeground != output)
        return true;
    // Picture and flag change under one lock, so exportState cannot see the flag set with an
    // outdated picture. With "Null" selected the flag stays false and the plain foreground is
    // used.
    m_cgFilterImageForeground = rendered;
    m_bForegroundFilterShown = m_filterPopBtnForeground->currentIndex() > 0;
    return true;
}

void ShowImageView::onForegroundFilterPara() {
    m_sliderFilterForeground->setEnabled(true);
    const int k = m_filterPopBtnForeground->currentIndex() - 1, j = m_filterParaPopBtnForeground->currentIndex();
    if (GetFilterParamMin(k, j) >= GetFilterParamMax(k, j)) {
        m_sliderFilterForeground->setEnabled(false);
        return;
    }
    setSliderForParameter(m_sliderFilterForeground, k, j, GetImageFilterParm(m_imageFilterHandleForeground, j));
    updateForegroundFilterUI(k, j);
}

void ShowImageView::onForegroundFilterSlider() {
    if (!m_sliderFilterForeground->isEnabled())
        return;
    std::shared_ptr<const CIImage> unfiltered;
    {
        // Taken before the stage is computed: read afterwards, it could already be the worker's
        // new foreground, and showForegroundStage would not notice that the result belongs to the
        // old one.
        std::lock_guard<std::mutex> lock(m_mutex);
        unfiltered = m_ciimageForeground;
    }
    ModifyImageFilterParm(m_imageFilterHandleForeground, m_filterParaPopBtnForeground->currentIndex(),
                          m_sliderFilterForeground->floatValue());
    std::shared_ptr<const CIImage> output;
    if (!computeStage([&] { return GetOutImage(m_imageFilterHandleForeground); }, &output))
        return;
    // Replaced meanwhile, the stage belonged to the old foreground.
    if (showForegroundStage(output ? output : unfiltered, unfiltered) != StageShown::Shown)
        return;
    update();
    // Reached only when the stage is shown, so the record used by the full-size save follows the
    // picture on screen.
    updateForegroundFiltersInfo(m_filterPopBtnForeground->currentIndex() - 1);
}

void ShowImageView::updateForegroundFilterUI(int filterIndex, int paraIndex) {
    if (!isFilterParamEffectByScale(filterIndex, paraIndex))
        return;
    // The same division as on the background side, with the cut-out's own ratio: 0 to 100 at a
    // ratio of 2 becomes 0 to 50.
    const float r = foregroundScaleRatio();
    m_sliderFilterForeground->setMinValue(m_sliderFilterForeground->minValue() / r);
    m_sliderFilterForeground->setMaxValue(m_sliderFilterForeground->maxValue() / r);
}

void ShowImageView::updateForegroundFiltersInfo(int filterIndex) {
    if (filterIndex == -1) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrForegroundFiltersInfo.clear();
        return;
    }
    const int k = m_filterPopBtnForeground->currentIndex() - 1;
    // Built before the lock is taken, so the worker is kept out only while the list itself
    // changes.
    const FilterRecord record = recordOfStage(m_imageFilterHandleForeground, k, foregroundScaleRatio());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_arrForegroundFiltersInfo.empty() && m_arrForegroundFiltersInfo.back().filterIndex == k)
        m_arrForegroundFiltersInfo.pop_back();
    m_arrForegroundFiltersInfo.push_back(record);
}
