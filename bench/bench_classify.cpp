// Classifying samples against a template: a million samples of a document against the 12 fields
// of the USDA soil texture triangle on every core and on one, building the classifier, and one
// lookup as the read-out makes it at a mouse move.
//   bench_classify [rows ...] [--runs N] [--template NAME]

#include "bench_common.h"
#include "bench_table.h"

#include "core/classification_template.h"
#include "core/document.h"
#include "core/field_classifier.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace quarvel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    int runs = 15;
    QString name = QStringLiteral("usda-soil-texture");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--template") == 0 && i + 1 < argc)
            name = QString::fromLocal8Bit(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {100000, 1000000};
    const TemplateReadResult read = findTemplate(name);
    if (!read.definition) {
        std::fprintf(stderr, "%s\n", qPrintable(read.error));
        return 1;
    }

    const double building = bench::medianSeconds(runs, {}, [&] { FieldClassifier classifier(read.definition); });
    const FieldClassifier classifier(read.definition);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> share(0, 100);
    std::vector<std::array<double, 3>> points(100000);
    for (auto &p : points) {
        p = {share(random), share(random), share(random)};
    }
    std::int64_t sum = 0;
    const double lookups = bench::medianSeconds(runs, {}, [&] {
        for (const auto &p : points)
            sum += classifier.classify(TemplateTriangle::Upper, p[0], p[1], p[2]);
    });
    std::printf("template %s: %zu fields; classifier built in %.2f ms; one lookup %.0f ns (checksum %lld)\n",
                qPrintable(name), read.definition->fields.size(), building * 1e3, lookups / double(points.size()) * 1e9,
                static_cast<long long>(sum));
    // Wall times, and the processor time of the one-thread run, which other load on the machine
    // leaves nearly alone.
    std::printf("%10s %14s %14s %14s %14s   (medians of %d runs)\n", "samples", "all cores ms", "one thread ms",
                "its cpu ms", "classified", runs);
    for (const int rows : sizes) {
        Document doc(UserLocale::point());
        bench::fillTable(doc, rows, {});
        doc.buildGroups();
        doc.evaluateSamples();
        std::vector<std::int16_t> fields;
        const bench::Timing all = bench::medianTimes(runs, {}, [&] { fields = classifier.classifySamples(doc.samples); });
        const bench::Timing one = bench::medianTimes(runs, {}, [&] { fields = classifier.classifySamples(doc.samples, 1); });
        const auto classified = std::count_if(fields.begin(), fields.end(),
                                              [](std::int16_t f) { return f != FieldClassifier::kUnclassified; });
        std::printf("%10d %14.2f %14.2f %14.2f %14lld\n", doc.validSamples(), all.wall * 1e3, one.wall * 1e3,
                    one.cpu * 1e3, static_cast<long long>(classified));
    }
    return 0;
}
