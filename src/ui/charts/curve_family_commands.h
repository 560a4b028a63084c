// «Семейство…»: one input run over a range of 5 to 20 values, the others
// as the fields give them, drawn in both charts as kept curves, a colour a
// value, with a legend of the values. The runs are the simulation's
// (curve_family.h), on a thread of their own; a START or NEW drops a family
// shown or under way, and a change of the time chart's quantity runs the
// shown family again for it.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "simulation/curve_family.h"
#include "simulation/model.h"

namespace zevlon {

class MainWindow;

struct FamilyRequest {
    FamilyParameter Parameter = FamilyParameter::Drag;
    double From = 0;
    double To = 1;
    int Count = kMinFamilySize;
};

// "k", "ρ", "z(0)", "v(0)", "h": the parameter as the legend names it.
QString FamilyParameterName(FamilyParameter parameter);

class FamilyCommands : public QObject {
    Q_OBJECT
public:
    explicit FamilyCommands(MainWindow& form);
    ~FamilyCommands() override;  // cancels and waits

    // The dialog, then Start.
    void Ask();
    // Reads the fields as START does (throwing what START would), then runs
    // the family in the background; its curves replace the charts' when done.
    void Start(const FamilyRequest& request);
    bool Running() const { return worker_.joinable() && !delivered_; }
    bool Shown() const { return shown_.has_value(); }

    // START and NEW: the family goes, and one under way is dropped.
    void CurvesReplaced();
    void QuantityChanged();

signals:
    // The family's curves are on the charts.
    void Drawn();

private:
    struct Outcome;
    struct Inputs {
        FamilyRequest Request;
        ModelParams Params;
        RunSettings Settings;
    };
    void Launch(const Inputs& inputs);
    void Cancel();
    void Show(const Inputs& inputs, Outcome& outcome);

    MainWindow& form_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool delivered_ = true;
    std::uint64_t generation_ = 0;
    std::optional<Inputs> shown_;
};

}  // namespace zevlon
