// Comparing a reference checksum with the text or the file, and the search over every type.
#include <algorithm>

#include "hash/standard_digests.h"
#include "sums/list_types.h"
#include "workbench/long_work.h"
#include "workbench/pasted_reference.h"
#include "workbench/renderings.h"
#include "workbench/source_rules.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

void Workbench::Button_TextVergleichenClick() { Compare(Source::Text); }

void Workbench::Button_DateiVergleichenClick() { Compare(Source::File); }

bool Workbench::SourceGiven(Source source) {
    if (source == Source::Text) {
        return !m_port.FieldText(Field::Memo_Text).empty();
    }
    return m_files.Exists(m_port.FieldText(Field::Edit_Dateipfad));
}

bool Workbench::MatchesReference(const std::string& reference) {
    // The renderings are Windows-1252 bytes; a reference that Windows-1252 cannot hold matches none.
    const std::optional<std::string> bytes = Utf8ToWindows1252(reference);
    if (!bytes) {
        return false;
    }
    return RendersAs(hm1.LastDigest(), *bytes);
}

bool Workbench::TryType(Source source, int index, const std::string& reference, int remainingTypes) {
    std::string bytes;
    if (source == Source::Text) {
        std::optional<std::string> converted = TextBytes();
        if (!converted) {
            return false;
        }
        bytes = std::move(*converted);
    }
    ShowStatus(MessageId::CreatingReference);
    hm1.SetAlgorithm(m_port.TypeEntry(index));
    // The source is read afresh for every type tried.
    HashSource(source, bytes, m_port.FieldText(Field::Edit_Dateipfad), remainingTypes);
    ShowStatus(MessageId::ReferenceCreated);
    return MatchesReference(reference);
}

std::optional<int> Workbench::SearchMatchingType(Source source, const std::string& reference) {
    const std::optional<FoundType> found = SearchForType(source, reference, ReadPasted(reference));
    return found ? std::optional<int>(found->Index) : std::nullopt;
}

PastedReference Workbench::ReadPasted(const std::string& reference) {
    return ReadPastedReference(reference,
                               [this](const std::string& name) { return FindTypeIndexOfTypedName(name); });
}

void Workbench::KeepFoundType(int index, ByteString digest) {
    hm1.SetAlgorithm(m_port.TypeEntry(index));
    hm1.AdoptDigest(std::move(digest));
}

std::optional<Workbench::FoundType> Workbench::SearchForType(Source source, const std::string& reference,
                                                             const PastedReference& pasted) {
    if (source == Source::File && m_searchPlan == TypeSearch::OneRead) {
        return SearchFileInOneRead(reference, pasted);
    }
    const int count = m_port.TypeCount();
    // The first type that matches the reference as pasted counts only when none matches it as given.
    std::optional<FoundType> asPasted;
    ByteString asPastedDigest;
    for (int i = 0; i < count; ++i) {
        // The type being tried counts among the candidates left.
        if (TryType(source, i, reference, count - i)) {
            return FoundType{i, std::nullopt};
        }
        if (!asPasted) {
            if (const std::optional<PastedMatch> how = RendersAsPasted(
                    hm1.LastDigest(), pasted, sums::WrittenAsNumber(HashClassOfName(m_port.TypeEntry(i))))) {
                asPasted = FoundType{i, how};
                asPastedDigest = hm1.LastDigest();
            }
        }
    }
    if (asPasted) {
        KeepFoundType(asPasted->Index, std::move(asPastedDigest));
    }
    return asPasted;
}

std::optional<Workbench::FoundType> Workbench::SearchFileInOneRead(const std::string& reference,
                                                                   const PastedReference& pasted) {
    const int count = m_port.TypeCount();
    if (count == 0) {
        return std::nullopt;
    }
    // The types to hash: those that could match, as given or as pasted. Each class is hashed once,
    // however many entries name it. The last type, whose digest the manager keeps when none
    // matches, is hashed in its turn when it could not match: only a search without a match needs
    // it, and a slow last type would hold up every search.
    const std::optional<std::string> referenceBytes = Utf8ToWindows1252(reference);
    std::vector<THashClass> entryClass(count);
    std::vector<bool> candidate(count);
    std::vector<THashClass> classes;
    bool onlyStrongCandidates = referenceBytes.has_value() || pasted.Differs;
    for (int i = 0; i < count; ++i) {
        entryClass[i] = HashClassOfName(m_port.TypeEntry(i));
        const int32_t size = entryClass[i]->DigestSize;
        const bool couldMatch =
            (referenceBytes && CouldRender(*referenceBytes, size)) || CouldRenderPasted(pasted, size);
        onlyStrongCandidates = onlyStrongCandidates && (!couldMatch || size >= kStrongDigestBytes);
        candidate[i] = couldMatch;
        if (candidate[i] && std::find(classes.begin(), classes.end(), entryClass[i]) == classes.end()) {
            classes.push_back(entryClass[i]);
        }
    }

    // The read stands where the one-by-one search reads for the first type: an error or a cancel
    // leaves the status and the manager as they would be left there.
    ShowStatus(MessageId::CreatingReference);
    hm1.SetAlgorithm(m_port.TypeEntry(0));
    // Where every type that could match has a digest of 128 bits or more, the first match ends the
    // search: a type still running could only match as well if two such functions gave this file
    // the same digest, and a reference as given and as pasted name the same digest. The types
    // still running then have no digest and count as not matching.
    const auto matches = [&referenceBytes, &pasted](THashClass cls, const ByteString& digest) {
        return (referenceBytes && RendersAs(digest, *referenceBytes)) ||
               RendersAsPasted(digest, pasted, sums::WrittenAsNumber(cls));
    };
    // In a command-line run, a type that has hashed the unchanged file already gives its digest
    // from then, and the digests found here serve the records after the search.
    const std::string path = m_port.FieldText(Field::Edit_Dateipfad);
    const std::optional<FileIdentity> identity = m_reuse.Active() ? m_files.Identify(path) : std::nullopt;
    std::vector<std::optional<ByteString>> digests(classes.size());
    std::vector<THashClass> unknown;
    std::vector<size_t> unknownAt;  // where each type to hash stands among the classes
    for (size_t c = 0; c < classes.size(); ++c) {
        if (const ByteString* known = identity ? m_reuse.Find(*identity, classes[c]) : nullptr) {
            digests[c] = *known;
        } else {
            unknownAt.push_back(c);
            unknown.push_back(classes[c]);
        }
    }
    // A match ends the search unless it is a published type whose twin, earlier in the list and
    // with the same digest, has not been hashed yet: the twin is the type the search reports.
    // A match that waits for its twin ends the search once the twin is through.
    std::vector<bool> done(classes.size());
    std::vector<bool> matched(classes.size());
    for (size_t c = 0; c < classes.size(); ++c) {
        done[c] = digests[c].has_value();
    }
    const auto endsAt = [&](size_t c, const ByteString& digest) {
        done[c] = true;
        matched[c] = matches(classes[c], digest);
        for (size_t m = 0; m < classes.size(); ++m) {
            if (matched[m]) {
                const auto twin = std::find(classes.begin(), classes.end(), HistoricTwinOf(classes[m]));
                if (twin == classes.end() || done[static_cast<size_t>(twin - classes.begin())]) {
                    return true;
                }
            }
        }
        return false;
    };
    bool ended = false;
    for (size_t c = 0; c < classes.size(); ++c) {
        ended = ended || (onlyStrongCandidates && digests[c] && endsAt(c, *digests[c]));
    }
    if (!ended && !unknown.empty()) {
        const auto endsSearch = [&](size_t index, const ByteString& digest) {
            return endsAt(unknownAt[index], digest);
        };
        std::vector<std::optional<ByteString>> hashed = HashFileWithEachAsLongWork(
            *this, path, unknown, FileWorkInfo(*this, static_cast<int>(unknown.size())),
            onlyStrongCandidates ? EachFinished(endsSearch) : EachFinished());
        for (size_t u = 0; u < unknown.size(); ++u) {
            digests[unknownAt[u]] = std::move(hashed[u]);
            if (identity && digests[unknownAt[u]]) {
                m_reuse.Remember(*identity, classes[unknownAt[u]], *digests[unknownAt[u]]);
            }
        }
    }

    // Then each type in list order, as if it had been hashed in its turn, up to the first match.
    std::optional<FoundType> asPasted;
    const ByteString* asPastedDigest = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            ShowStatus(MessageId::CreatingReference);
            hm1.SetAlgorithm(m_port.TypeEntry(i));
        }
        if (i == count - 1 && !candidate[i] && !asPasted) {
            HashFileAsLongWork(*this, path, FileWorkInfo(*this, 1));
        }
        ShowStatus(MessageId::ReferenceCreated);
        if (candidate[i]) {
            const auto at = std::find(classes.begin(), classes.end(), entryClass[i]) - classes.begin();
            if (digests[at]) {
                hm1.AdoptDigest(*digests[at]);
                if (MatchesReference(reference)) {
                    return FoundType{i, std::nullopt};
                }
                if (!asPasted) {
                    if (const std::optional<PastedMatch> how =
                            RendersAsPasted(*digests[at], pasted, sums::WrittenAsNumber(classes[at]))) {
                        asPasted = FoundType{i, how};
                        asPastedDigest = &*digests[at];
                    }
                }
            }
        }
    }
    if (asPasted) {
        KeepFoundType(asPasted->Index, *asPastedDigest);
    }
    return asPasted;
}

void Workbench::ShowPastedStatus(const PastedMatch& match, MessageId prefixNote, const std::string& prefix) {
    const auto status = [&](bool german) {
        std::string notes;
        const auto add = [&](MessageId id, std::initializer_list<std::string_view> arguments = {}) {
            notes += (notes.empty() ? "" : ", ") + Localized(id, german, arguments);
        };
        if (match.SpacesIgnored) {
            add(MessageId::PastedSpacesIgnored);
        }
        if (match.CaseIgnored) {
            add(MessageId::PastedCaseIgnored);
        }
        if (match.AsNumber) {
            add(MessageId::PastedAsNumber);
        }
        if (!prefix.empty()) {
            add(prefixNote, {prefix});
        }
        const std::string created = Localized(MessageId::ReferenceCreated, german);
        return notes.empty() ? created : created + " (" + notes + ")";
    };
    ShowStatus(status(true), status(false));
}

void Workbench::Compare(Source source) {
    const SourceRules& rules = RulesOf(source);
    RunReportingOutcome([&] {
        // Input checks, in order: the source, the reference, the type.
        if (!SourceGiven(source)) {
            Refuse(rules.Missing, rules.LogArea, rules.MissingLog);
            return;
        }
        const std::string reference = m_port.FieldText(rules.ChecksumField);
        if (reference.empty()) {
            Refuse(MessageId::NoChecksumEntered, rules.LogArea, rules.NoChecksumLog);
            return;
        }
        const int selected = m_port.SelectedType();
        const PastedReference pasted = ReadPasted(reference);
        // A type named in front of the checksum is tried as if it were selected, without the question.
        const bool prefixed = pasted.Differs && pasted.PrefixType >= 0;
        if (selected < 0 && !prefixed &&
            ShowMessageBox(rules.SearchQuestion, mtConfirmation, Buttons::YesNo) != mrYes) {
            m_outcome.NoMatch = true;
            return;
        }
        if (source == Source::Text && !TextBytes()) {
            RefuseText();
            return;
        }

        // The reference as given is compared first; only when it does not match, as pasted.
        int tried = selected;
        if (selected >= 0 && TryType(source, selected, reference)) {
            ShowMessageBox(rules.Matches, mtInformation, Buttons::Ok);
            return;
        }
        std::optional<PastedMatch> asPasted;
        if (prefixed && pasted.PrefixType != selected) {
            tried = pasted.PrefixType;
            const bool matches = TryType(source, tried, reference);
            // Selected once hashed, so that an error leaves the selection as it was.
            m_port.SelectType(tried);
            if (matches) {
                asPasted = PastedMatch{};
            }
        }
        if (!asPasted && tried >= 0) {
            asPasted = RendersAsPasted(hm1.LastDigest(), pasted,
                                       sums::WrittenAsNumber(HashClassOfName(m_port.TypeEntry(tried))));
        }
        if (asPasted) {
            ShowPastedStatus(*asPasted, MessageId::PastedTypeFromPrefix, prefixed ? pasted.Prefix : "");
            ShowMessageBox(rules.Matches, mtInformation, Buttons::Ok);
            return;
        }

        if (tried >= 0) {
            const std::string mismatch =
                "checksum do not match with checksumtype: " + m_port.TypeEntry(tried);
            if (rules.LogMismatchBeforeAsking) {
                WriteErrorLog("other", mismatch);
            }
            if (ShowMessageBox(MessageId::SearchAllTypes, mtConfirmation, Buttons::YesNo) == mrNo) {
                m_outcome.NoMatch = true;
                return;
            }
            if (!rules.LogMismatchBeforeAsking) {
                WriteErrorLog("other", mismatch);
            }
        }

        const std::optional<FoundType> found = SearchForType(source, reference, pasted);
        if (found) {
            const std::string name = m_port.TypeEntry(found->Index);
            if (found->AsPasted) {
                ShowPastedStatus(*found->AsPasted, MessageId::PastedPrefixIgnored,
                                 prefixed ? pasted.Prefix : "");
            }
            ShowMessageBox(MessageId::MatchesType, mtInformation, Buttons::Ok, {name});
            if (rules.LogFoundType) {
                WriteErrorLog("file", "checksum matches with checksumtype: " + name);
            }
            m_port.SelectType(found->Index);
            if (tried >= 0) {
                m_outcome.OtherTypeMatched = true;
            }
        } else {
            ShowMessageBox(MessageId::MatchesNoType, mtError, Buttons::Ok);
            WriteErrorLog(rules.LogArea, "the checksum do not match with any checksumtype");
            m_port.SelectType(-1);
            m_outcome.NoMatch = true;
        }
    });
}

}  // namespace quandrel
