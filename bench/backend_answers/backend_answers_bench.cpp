// GUI-thread time of decoding a backend answer as large as the request path lets through
// (ApiClient::kMaxBodyBytes), for each shape that stresses the decoder: what fetchServers does
// with a body (text by character set, JSON tree, list of maps) and the freeing of it all.
// Goal: the worst shape in under 1 s of the thread's processor time. Wall time is printed
// beside it; on a machine shared with other work it also counts the waits for a processor.
// An argument picks the shapes whose name contains it.
#include "exceptions/api_exception.h"
#include "model/json_map_reader.h"
#include "services/api_client.h"
#include "services/api_service.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr double kGoalSeconds = 1.0;
constexpr qsizetype kSize = ApiClient::kMaxBodyBytes;
constexpr qsizetype kMaxValues = qsizetype(JsonMapReader::kMaxValues);

using Unit = std::function<QByteArray(qsizetype)>;

Unit same(const QByteArray& text) {
    return [text](qsizetype) {
        return text;
    };
}

// open, units separated by commas, close: as many units as fit in size bytes and count allows.
QByteArray joined(const QByteArray& open, const Unit& unit, const QByteArray& close, qsizetype size,
                  qsizetype count = kSize) {
    QByteArray text = open;
    text.reserve(size);
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray next = unit(i);
        if (text.size() + next.size() + 1 + close.size() > size)
            break;
        if (i > 0)
            text += ',';
        text += next;
    }
    return text + close;
}

// As many units in a list as the value limit lets through (each unit holding perUnit values),
// then one string that fills the answer up to its size limit.
QByteArray denseThenPadded(const QByteArray& unit, qsizetype perUnit) {
    const QByteArray units = joined("[", same(unit), "", kSize, (kMaxValues - 2) / perUnit);
    return units + ",\"" + QByteArray(kSize - units.size() - 4, 'x') + "\"]";
}

QByteArray nestedObjects(int depth) {
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    return text + "0" + QByteArray(depth, '}');
}

QByteArray member(qsizetype i) {
    return "\"k" + QByteArray::number(i) + "\":0";
}

const QByteArray kServer =
    R"({"id":12,"name":"Frankfurt 1","host":"de1.example.net","port":443,"type":"tcp",)"
    R"("cert_domain":"example.net","fingerprint":"chrome","public_key":"pk","short_id":"ab12",)"
    R"("country":"DE","flag":"DE","latency":38,"server_Payment_type":"premium",)"
    R"("traffic_used":1024,"traffic_limit":2048,"available":true,"uuid":"u-1",)"
    R"("sni":"www.example.com","ptype":"vless","security":"reality",)"
    R"("flow":"xtls-rprx-vision","encryption":"none"})";

struct Shape {
    const char* name;
    QByteArray body;
};

std::vector<Shape> shapes() {
    const QByteArray prefix(4000, 'p');
    const QByteArray nine = R"({"a":0,"b":0,"c":0,"d":0,"e":0,"f":0,"g":0,"h":0,"i":0})";
    return {
        {"server list", joined("[", same(kServer), "]", kSize)},
        {"150,000 members (1.8 MB)", joined("{", member, "}", 1800000)},
        {"one object, many members", joined("{", member, "}", kSize)},
        {"members sharing a 4000-byte prefix",
         joined(
             "{", [&](qsizetype i) { return '"' + prefix + member(i).mid(1); }, "}", kSize)},
        {"empty objects, then a long string", denseThenPadded("{}", 1)},
        {"empty arrays, then a long string", denseThenPadded("[]", 1)},
        {"zeros, then a long string", denseThenPadded("0", 1)},
        {"reals, then a long string", denseThenPadded("1.5e300", 1)},
        {"empty strings, then a long string", denseThenPadded("\"\"", 1)},
        {"objects of nine members, then a string", denseThenPadded(nine, 10)},
        {"objects 128 deep, then a long string", denseThenPadded(nestedObjects(127), 128)},
        {"reals of 40 digits",
         joined("[", same("1.234567890123456789012345678901234567e-300"), "]", kSize)},
        {"one integer of 8 million digits", "[1" + QByteArray(kSize - 3, '0') + "]"},
        {"one real of 8 million digits", "[0." + QByteArray(kSize - 5, '7') + "]"},
        {"escaped letters", "[\"" + QByteArray("\\u00e9").repeated((kSize - 4) / 6) + "\"]"},
        {"zeros past the value limit", joined("[", same("0"), "]", kSize)},
        {"empty objects past the value limit", joined("[", same("{}"), "]", kSize)},
    };
}

// What fetchServers does with a body on the GUI thread, and the freeing of what it built.
// Gives the number of items, or -1 when the answer is refused.
qsizetype decode(const ApiResponse& response) {
    try {
        JsonMap decoded = ApiService::decodeJson(response);
        const bool listOfObjects =
            decoded.is_array() && std::all_of(decoded.begin(), decoded.end(),
                                              [](const JsonMap& item) { return item.is_object(); });
        if (!listOfObjects)
            return qsizetype(decoded.size());
        return qsizetype(ApiService::toMapList(std::move(decoded), response, QString()).size());
    } catch (const ApiException&) {
        return -1;
    }
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    std::printf("answers of up to %lld bytes and %lld values; worst of 3 runs\n",
                static_cast<long long>(kSize), static_cast<long long>(kMaxValues));
    std::printf("%-42s %9s %9s %10s %10s\n", "shape", "bytes", "items", "thread s", "wall s");
    double worst = 0;
    QByteArray worstName;
    for (const Shape& shape : shapes()) {
        if (!QByteArray(shape.name).contains(only))
            continue;
        const ApiResponse response{200, {{"Content-Type", "application/json"}}, shape.body};
        double thread = 0;
        double wall = 0;
        qsizetype items = 0;
        for (int run = 0; run < 3; ++run) {
            const double threadStart = threadSeconds();
            const double wallStart = wallSeconds();
            items = decode(response);
            thread = std::max(thread, threadSeconds() - threadStart);
            wall = std::max(wall, wallSeconds() - wallStart);
        }
        const QByteArray itemText = items < 0 ? QByteArray("refused") : QByteArray::number(items);
        std::printf("%-42s %9lld %9s %10.3f %10.3f\n", shape.name,
                    static_cast<long long>(shape.body.size()), itemText.constData(), thread, wall);
        if (thread > worst) {
            worst = thread;
            worstName = shape.name;
        }
    }
    std::printf("worst: %s, %.3f s of the thread against a goal of %.1f s: %s\n",
                worstName.constData(), worst, kGoalSeconds,
                worst < kGoalSeconds ? "met" : "MISSED");
    return worst < kGoalSeconds ? 0 : 1;
}
