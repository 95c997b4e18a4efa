#include "traintrip.h"

#include "datatypes_p.h"

namespace Trivaro {

class TrainTripPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(TrainTrip, TRIVARO_TRAIN_TRIP_PROPERTIES)
    QDate departureDay;
};

TRIVARO_DEFINE_GADGET(TrainTrip, TRIVARO_TRAIN_TRIP_PROPERTIES)

QDate TrainTrip::departureDay() const
{
    if (d->departureDay.isValid()) {
        return d->departureDay;
    }
    // Times made from a zero time stamp (1970 and earlier) carry no real day. Days compare
    // cheaply, unlike the year of a date, and every comparison of two trips asks for their days.
    static const QDate firstRealDay(1971, 1, 1);
    const QDate day = d->departureTime.date();
    return d->departureTime.isValid() && day >= firstRealDay ? day : QDate();
}

// The day that departureTime implies is not stored, so the day keeps following departureTime.
void TrainTrip::setDepartureDay(const QDate &value)
{
    if (departureDay() == value) {
        return;
    }
    Internal::detach(d);
    d->departureDay = value;
}

}

#include "moc_traintrip.cpp"
