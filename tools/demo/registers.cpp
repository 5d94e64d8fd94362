// What the demo leaves for the parameter windows to do: an entity without the court's code
// or CNPJ and a budget unit without the court's identifier, beside the one the budget
// structure already leaves without it. Neither has budget lines, so the generation is as
// before.
#include "demo/demo.h"

namespace sigap::demo {

void addParameterExamples(fb::Attachment &attachment)
{
    fb::Transaction tr = attachment.begin();
    QString municipio;
    {
        fb::Statement st(attachment, tr, QStringLiteral("SELECT CLNT1 FROM CADCLI"));
        fb::Cursor c = st.open();
        if (c.next())
            municipio = c.text(0).section(QStringLiteral(" DE "), 1);
    }
    fb::Statement entity(attachment, tr,
                         QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, GERA_AUDESP) "
                                        "VALUES ((SELECT MAX(EMPRESA) + 1 FROM TABEMPRESA), :NOME, '8', 'N')"));
    entity.bind(QStringLiteral("NOME"), QStringLiteral("FUNDO MUNICIPAL DE DEFESA CIVIL DE ") + municipio);
    entity.execute();
    fb::Statement unit(attachment, tr,
                       QStringLiteral("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('03', '002', :NOME)"));
    unit.bind(QStringLiteral("NOME"), QStringLiteral("COORDENADORIA MUNICIPAL DE DEFESA CIVIL"));
    unit.execute();
    tr.commit();
}

} // namespace sigap::demo
