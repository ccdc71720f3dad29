/*
 * Keeps a list of tab sheets and one active sheet, and tells sheets when they appear or disappear.
 * SetPageControl maintains the links on both sides; the control holds plain pointers and does not
 * delete its sheets. Page switches meet in SetActivePage, which then calls UpdateShowing to raise
 * OnShow. User input goes through PerformSelect, which adds OnChanging and OnChange; a direct
 * SetActivePage call raises neither.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace lexmend::ui {

TTabSheet::TTabSheet() = default;

TTabSheet::~TTabSheet() {
    // Leaving the control here keeps pages_ and active_ from pointing at a destroyed sheet.
    SetPageControl(nullptr);
}

void TTabSheet::Loaded() {
    TWinControl::Loaded();
    if (auto* pc = dynamic_cast<TPageControl*>(Parent()); pc && !pageControl_) {
        SetPageControl(pc);
    }
}

void TTabSheet::SetPageControl(TPageControl* pc) {
    if (pc == pageControl_) {
        return;
    }
    if (pageControl_) {
        pageControl_->RemovePage(this);
    }
    // Must precede SetActivePage below, which refuses a sheet that belongs to another control.
    pageControl_ = pc;
    if (pc) {
        SetParent(pc);
        pc->pages_.push_back(this);
        SetBounds(0, 0, pc->ClientWidth(), pc->ClientHeight());
        SetAnchors(akLeft | akTop | akRight | akBottom);
        if (!pc->active_) {
            pc->SetActivePage(this);
        } else {
            TControl::SetVisible(false);
        }
    }
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) {
        return -1;
    }
    auto& pages = pageControl_->pages_;
    auto it = std::find(pages.begin(), pages.end(), this);
    return static_cast<int>(it - pages.begin());
}

void TTabSheet::SetTabVisible(bool v) {
    tabVisible_ = v;
    if (!v && pageControl_ && pageControl_->active_ == this) {
        // Another visible page takes its place.
        for (TTabSheet* p : pageControl_->pages_) {
            if (p != this && p->tabVisible_) {
                pageControl_->SetActivePage(p);
                break;
            }
        }
        if (pageControl_->active_ == this) {
            pageControl_->SetActivePage(nullptr);
        }
    }
    Invalidate();
}

TPageControl::TPageControl() {
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // With the link cleared, a sheet destroyed later returns early from SetPageControl and does
    // not call into this control.
    for (TTabSheet* p : pages_) {
        p->pageControl_ = nullptr;
    }
}

void TPageControl::RemovePage(TTabSheet* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (active_ == page) {
        active_ = nullptr;
    }
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // A null page passes this test and leaves the control with no active page.
    if (page && (page->pageControl_ != this || !page->tabVisible_)) {
        return;
    }
    if (page == active_) {
        return;
    }
    TTabSheet* old = active_;
    active_ = page;
    if (old) {
        old->TControl::SetVisible(false);
        if (old->shown_) {
            // Cleared before the handler runs, so UpdateShowing does not raise OnHide a second
            // time.
            old->shown_ = false;
            if (old->OnHide) {
                old->OnHide(*old);
            }
        }
    }
    if (page) {
        page->TControl::SetVisible(true);
    }
    UpdateShowing();
    Invalidate();
}

int TPageControl::ActivePageIndex() const {
    return active_ ? active_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
    // An index out of range, such as -1, deactivates the current page.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

void TPageControl::UpdateShowing() {
    for (TTabSheet* p : pages_) {
        bool showing = p == active_ && p->Showing();
        // Events fire only when the state differs from the remembered one, so repeated calls are
        // harmless.
        if (showing != p->shown_) {
            p->shown_ = showing;
            auto& event = showing ? p->OnShow : p->OnHide;
            if (event) {
                event(*p);
            }
        }
    }
}

void TPageControl::PerformSelect(int index) {
    if (index < 0 || index >= PageCount() || !pages_[index]->TabVisible()) {
        return;
    }
    bool allow = true;
    if (OnChanging) {
        OnChanging(*this, allow);
    }
    if (!allow) {
        return;
    }
    SetActivePageIndex(index);
    if (OnChange) {
        OnChange(*this);
    }
}

bool TPageControl::KeyDown(std::uint16_t key, TShiftState shift) {
    bool next = key == vk::Right || (key == vk::Tab && (shift & ssCtrl) && !(shift & ssShift));
    bool prev = key == vk::Left || (key == vk::Tab && (shift & ssCtrl) && (shift & ssShift));
    if (!next && !prev) {
        return false;
    }
    int count = PageCount();
    int i = ActivePageIndex();
    for (int k = 1; k <= count; ++k) {
        // Adding count keeps the remainder from going negative: with 3 pages and page 0 active,
        // going back gives -1, then 2. Hidden tabs are stepped over, and the last step returns to
        // the starting page.
        int j = ((next ? i + k : i - k) % count + count) % count;
        if (pages_[j]->TabVisible()) {
            PerformSelect(j);
            break;
        }
    }
    return true;
}

std::string TPageControl::DisplayText() const {
    return active_ ? StripAccelerator(active_->Caption()) : std::string();
}

} // namespace lexmend::ui
