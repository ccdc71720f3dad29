// A page control with tab sheets: one active page at a time; a sheet can
// hide its tab. A sheet's OnShow runs when it becomes visible on a shown
// form (made active, or its form shown with it active).
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Control.h"

namespace lexmend::ui {

class TPageControl;

class TTabSheet : public TWinControl {
public:
    TTabSheet();
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    // Joins a page control (as its last page) or leaves it (none).
    void SetPageControl(TPageControl* pc);
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    std::function<void(TTabSheet&)> OnShow;
    std::function<void(TTabSheet&)> OnHide;

protected:
    void Loaded() override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    bool shown_ = false;
};

class TPageControl : public TWinControl {
public:
    TPageControl();
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(index); }
    TTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // Client area below the tab row.
    int ClientHeight() const override {
        return Height() > kCellHeight ? Height() - kCellHeight : 0;
    }
    TPoint ClientOrigin() const override { return {0, kCellHeight}; }

    std::function<void(TPageControl&)> OnChange;
    std::function<void(TPageControl&, bool& allowChange)> OnChanging;

    // The user picks a tab: OnChanging, the page, OnChange.
    void PerformSelect(int index);
    std::string DisplayText() const override;
    // The form's showing changed: the active sheet learns it.
    void UpdateShowing();

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;

private:
    friend class TTabSheet;
    void RemovePage(TTabSheet* page);
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
};

} // namespace lexmend::ui
